#pragma once

#include <QString>
#include <QVariantMap>

class QQmlEngine;
class QQuickWindow;

// The shell's own windows (Settings, onboarding): built from the module's QML, brought forward on every
// show.
namespace ShellWindow {

// A window from qml/`file` of the module with its required properties set, centred on its screen; none
// (and a logged reason) when the file does not make a window.
QQuickWindow *create(QQmlEngine &engine, const QString &file, const QVariantMap &properties);

// Shows the window, puts it in front of the others and gives it the keyboard.
void present(QQuickWindow &window);

} // namespace ShellWindow
