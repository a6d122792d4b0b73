/*
 * Builds a QML window from the module's resources, centres it and hands it to the caller, who then
 * owns it; a separate call brings it to the front.
 */
#include "OnlineWindow.h"

#include "Log.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>

namespace OnlineWindow {

QQuickWindow *create(QQmlEngine &engine, const QString &file, const QVariantMap &properties)
{
    // The module's QML imports the design system from the same place.
    const QString importPath = QStringLiteral("qrc:/qt/qml");
    if (!engine.importPathList().contains(importPath))
        engine.addImportPath(importPath);
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Pennyloft/Online/") + file));
    QObject *object = component.createWithInitialProperties(properties);
    auto *window = qobject_cast<QQuickWindow *>(object);
    if (!window) {
        qCCritical(Log::app()).noquote() << "Couldn't build the window of" << file << component.errorString();
        // The file may have made an object that is not a window, and nobody else would free it;
        // deleting null does nothing.
        delete object;
        return nullptr;
    }
    // Without this the QML engine could count the window as its own and collect it while C++ still
    // holds the pointer.
    QQmlEngine::setObjectOwnership(window, QQmlEngine::CppOwnership);
    if (const QScreen *screen = window->screen()) {
        QRect frame(QPoint(), window->size());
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

} // namespace OnlineWindow
