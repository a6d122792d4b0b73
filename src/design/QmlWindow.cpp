/*
 * Builds a window from a QML file, centres it and brings it to the front. create() returns either
 * a window that the caller must delete or null after logging the reason, so its result needs a
 * check before the other two functions get a reference.
 */
#include "QmlWindow.h"

#include "Log.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>

namespace QmlWindow {

QQuickWindow *create(QQmlEngine &engine, const QUrl &url, const QVariantMap &properties)
{
    // The modules import each other from the resources.
    const QString importPath = QStringLiteral("qrc:/qt/qml");
    // The engine may serve several windows; the path is added once.
    if (!engine.importPathList().contains(importPath))
        engine.addImportPath(importPath);
    QQmlComponent component(&engine, url);
    // Creating from a component that did not load crashes in Qt 6.4.
    QObject *object = component.isReady() ? component.createWithInitialProperties(properties) : nullptr;
    auto *window = qobject_cast<QQuickWindow *>(object);
    // Null covers both a failed load and a root object of another type, which is deleted below.
    if (!window) {
        qCCritical(Log::app(), "Couldn't build the window of %s: %s", qUtf8Printable(url.toString()),
            qUtf8Printable(component.errorString()));
        delete object;
        return nullptr;
    }
    QQmlEngine::setObjectOwnership(window, QQmlEngine::CppOwnership);
    return window;
}

void centreOnScreen(QQuickWindow &window)
{
    if (const QScreen *screen = window.screen()) {
        QRect frame(QPoint(), window.size());
        // Centred in the available area, which leaves out space reserved by panels or docks.
        frame.moveCenter(screen->availableGeometry().center());
        window.setPosition(frame.topLeft());
    }
}

void present(QQuickWindow &window)
{
    window.show();
    window.raise();
    window.requestActivate();
}

} // namespace QmlWindow
