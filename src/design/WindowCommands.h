#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The commands every window of the app answers from the keyboard (Ctrl+, and Ctrl+0), for windows of layers
// that cannot see the application's root state. The root state carries them out.
class WindowCommands : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static WindowCommands &instance();
    static WindowCommands *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE void openSettings() { emit settingsRequested(); }
    Q_INVOKABLE void showPanel() { emit panelRequested(); }

signals:
    void settingsRequested();
    void panelRequested();

private:
    WindowCommands() = default;
};
