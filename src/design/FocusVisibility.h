#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// Whether focus rings show, as on desktop toolkits: while the keyboard is what was used last. A key press
// anywhere in the application (Tab, Shift+Tab, a key that acts) shows them; a click or a touch hides them
// again, so the focus a click gives, or gives on to a screen it opened, is not ringed. A modifier alone
// changes nothing.
class FocusVisibility : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool keyboard READ isKeyboard NOTIFY keyboardChanged)

public:
    static FocusVisibility &instance();
    static FocusVisibility *create(QQmlEngine *, QJSEngine *);

    bool isKeyboard() const { return m_keyboard; }

signals:
    void keyboardChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FocusVisibility();
    void setKeyboard(bool keyboard);

    bool m_keyboard = false;
};
