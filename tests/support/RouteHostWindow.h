#pragma once

#include "ExpenseStore.h"
#include "Patience.h"
#include "PreferencesStore.h"
#include "UserDefaults.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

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

// Whether the route host in `window` comes to rest on the route its tracker is on: the calendar alone, or a
// screen slid all the way in over the calendar, which it hides.
inline bool comesToRest(QQuickWindow &window, const QObject &tracker)
{
    auto *calendar = window.findChild<QQuickItem *>(QStringLiteral("calendarRoute"));
    auto *screen = window.findChild<QQuickItem *>(QStringLiteral("routeScreen"));
    return calendar && screen
        && QTest::qWaitFor(
            [&] {
                return tracker.property("routeName").toString() == QStringLiteral("calendar")
                    ? !screen->isVisible() && calendar->opacity() == 1
                    : !calendar->isVisible() && screen->x() == 0 && screen->opacity() == 1;
            },
            patientMs);
}

// The route host in a window of its own over a store and preferences in a folder of the test's own, the app
// currency dollars: openStore() makes the store for the test to fill, showRouteHost() the shown window
// (call it in ASSERT_NO_FATAL_FAILURE).
template<class Base = testing::Test> class RouteHostFixture : public Base
{
protected:
    void openStore()
    {
        ExpenseStore::Options options;
        options.storeURL = m_folder.filePath(QStringLiteral("Pennyloft.store"));
        options.dataHome = m_folder.filePath(QStringLiteral("data"));
        m_store = std::make_unique<ExpenseStore>(options);
        m_preferences->setCurrencyCode(QStringLiteral("USD"));
    }

    void showRouteHost()
    {
        QString error;
        m_window = routeHostWindow(m_engine, *m_store, *m_preferences, &error);
        ASSERT_TRUE(m_window) << error.toStdString();
        m_window->show();
        m_window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }

    QTemporaryDir m_folder;
    UserDefaults m_defaults { m_folder.filePath(QStringLiteral("preferences.json")) };
    std::unique_ptr<PreferencesStore> m_preferences = std::make_unique<PreferencesStore>(m_defaults);
    std::unique_ptr<ExpenseStore> m_store;
    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
};
