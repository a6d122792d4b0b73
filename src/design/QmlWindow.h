#pragma once

#include <QUrl>
#include <QVariantMap>

class QQmlEngine;
class QQuickWindow;

// The application's windows are QML files of its modules; these build and show them one way.
namespace QmlWindow {

// The window `url` makes, with its required properties set and owned by C++; none (and a logged
// reason) when the file does not load or does not make a window.
QQuickWindow *create(QQmlEngine &engine, const QUrl &url, const QVariantMap &properties);

void centreOnScreen(QQuickWindow &window);

// Shows the window, puts it in front of the others and gives it the keyboard.
void present(QQuickWindow &window);

} // namespace QmlWindow
