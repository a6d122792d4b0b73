/*
 * Builds windows from the module's QML files and brings them forward. create returns a centred
 * window that the caller owns, or null after logging the reason; present is the separate step that
 * shows it.
 */
#include "ShellWindow.h"

#include "Log.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>

namespace ShellWindow {

QQuickWindow *create(QQmlEngine &engine, const QString &file, const QVariantMap &properties)
{
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Pennyloft/Shell/qml/") + file));
    // Creating from a component that did not load crashes in Qt 6.4.
    QObject *object = component.isReady() ? component.createWithInitialProperties(properties) : nullptr;
    // Null both when nothing was created and when the root object is not a window; the latter
    // still has to be deleted below.
    auto *window = qobject_cast<QQuickWindow *>(object);
    if (!window) {
        qCCritical(Log::app(), "Couldn't build the window of %s: %s", qUtf8Printable(file),
            qUtf8Printable(component.errorString()));
        delete object;
        return nullptr;
    }
    QQmlEngine::setObjectOwnership(window, QQmlEngine::CppOwnership);
    if (const QScreen *screen = window->screen()) {
        QRect frame(QPoint(), window->size());
        // An 800x600 window on an available area of 1920x1080 at 0,0 gets its top left corner at
        // 560,240.
        frame.moveCenter(screen->availableGeometry().center());
        window->setPosition(frame.topLeft());
    }
    return window;
}

void present(QQuickWindow &window)
{
    window.show();
    window.raise();
    window.requestActivate();
}

} // namespace ShellWindow
