#pragma once

#include <QString>
#include <QVariantMap>

class QQmlEngine;
class QQuickWindow;

// The online services' windows: built from this module's QML files, brought forward on every show.
namespace OnlineWindow {

// A window from `file` of the module with its required properties set, centred on its screen; none (and a
// logged reason) when the file does not make a window.
QQuickWindow *create(QQmlEngine &engine, const QString &file, const QVariantMap &properties);

// Shows the window, puts it in front of the others and gives it the keyboard.
void present(QQuickWindow &window);

} // namespace OnlineWindow
