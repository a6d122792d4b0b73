#pragma once

#include "ExpenseStore.h"
#include "PreferencesStore.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

#include <memory>

// The panel's content (the route host, named "host") in a window of the panel's size over the store and the
// preferences, not shown yet; null, with the component's errors in `error`, when it cannot be made.
inline std::unique_ptr<QQuickWindow> routeHostWindow(
    QQmlEngine &engine, ExpenseStore &store, PreferencesStore &preferences, QString *error)
{
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Pennyloft.Shell\n"
                      "Window {\n"
                      "    id: window\n"
                      "    required property ExpenseStore store\n"
                      "    required property PreferencesStore preferences\n"
                      "    width: 332; height: 560\n"
                      "    RouteHost { objectName: \"host\"; anchors.fill: parent\n"
                      "        store: window.store; preferences: window.preferences }\n"
                      "}\n",
        QUrl());
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(
        component.createWithInitialProperties({ { QStringLiteral("store"), QVariant::fromValue(&store) },
            { QStringLiteral("preferences"), QVariant::fromValue(&preferences) } })));
    if (!window && error)
        *error = component.errorString();
    return window;
}
