#include "AppDelegate.h"

#include "AppBus.h"
#include "AppEnvironment.h"
#include "AppState.h"
#include "HotKeyManager.h"
#include "Log.h"
#include "PreferencesStore.h"

#include <QPointer>
#include <QTimer>

namespace {
constexpr int launchPauseMs = 250;
}

AppDelegate::AppDelegate(UserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_appState(std::make_unique<AppState>(AppConfig::current(), defaults, nullptr, nullptr))
{ }

AppDelegate::~AppDelegate()
{
    applicationWillTerminate();
}

void AppDelegate::applicationDidFinishLaunching()
{
    if (AppEnvironment::isRunningTests()) {
        qCDebug(Log::app, "Running under a test runner: nothing starts");
        return;
    }
    const AppConfig &config = m_appState->config();
    qCInfo(Log::app(), "%s %s launched", qUtf8Printable(config.name), qUtf8Printable(config.versionString()));
    m_appState->startSurfaces();
    registerHotKey();
    QTimer::singleShot(launchPauseMs, this, [this] {
        if (!m_appState->preferences()->hasCompletedOnboarding()) {
            // The welcome card would take the focus, and the panel hides when it loses it: a first start
            // asked to open on a new expense keeps it, and the card comes once the panel is put away.
            if (m_appState->whenPanelPutAway([this] { m_appState->showOnboarding(); }))
                qCDebug(Log::app, "The panel is shown: onboarding waits until it is put away");
        } else {
            qCDebug(Log::app, "Onboarding completed before: not shown");
            m_appState->presentWhatsNewIfUpdated();
        }
    });
}

void AppDelegate::applicationShouldHandleReopen()
{
    m_appState->showPrimarySurface();
}

void AppDelegate::quickAddExpense()
{
    // Showing the panel starts it over on the calendar, so the new expense is asked for after everything
    // that hears the panel shown: at once, or when a panel that waits for the tray icon to be placed shows.
    disconnect(m_quickAddOnShow);
    m_quickAddOnShow = connect(
        &AppBus::instance(), &AppBus::panelShown, this, [] { AppBus::instance().postQuickAddExpense(); },
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    m_appState->showPrimarySurface();
}

void AppDelegate::applicationWillTerminate()
{
    if (m_quickAddHotKeyManager)
        m_quickAddHotKeyManager->unregisterHotKey();
    m_appState->stopSurfaces();
}

void AppDelegate::registerHotKey()
{
    m_quickAddHotKeyManager
        = std::make_unique<HotKeyManager>(HotKey::quickAdd(), 2, [this] { quickAddExpense(); });
    m_appState->setQuickAddHotKeyRegistered(m_quickAddHotKeyManager->registerHotKey());
}
