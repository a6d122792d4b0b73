/*
 * Builds the application's services in dependency order, lends them to one another by reference
 * and forwards window and panel requests to the objects that answer them. The expense store opens
 * on a worker thread during construction and is collected by the first expenses() call; the QML
 * engine is likewise made on first use. Surfaces exist between startSurfaces() and stopSurfaces(),
 * and a request to show the panel outside that span does nothing.
 */
#include "AppState.h"

#include "AppBus.h"
#include "AppEnvironment.h"
#include "Appearance.h"
#include "ExpenseStore.h"
#include "LoginItemManager.h"
#include "MenuBarSurface.h"
#include "NetworkHTTPClient.h"
#include "OnboardingWindowController.h"
#include "PreferencesStore.h"
#include "QmlWindow.h"
#include "SecretServiceStore.h"
#include "SettingsWindowController.h"
#include "UpdateManager.h"
#include "UserDefaults.h"
#include "WindowCommands.h"

#include <QApplication>
#include <QPalette>
#include <QQmlEngine>
#include <QStyleHints>
#include <QThread>

namespace {

ExpenseStore::Options storeOptions(const AppStateOptions &options)
{
    ExpenseStore::Options store;
    store.inMemory = options.inMemoryStore;
    store.storeURL = options.storeFile;
    return store;
}

// The widgets' palette (message boxes, the tray menu, file dialogs) follows the chosen appearance.
QPalette paletteFor(bool dark)
{
    if (!dark)
        return QPalette(QColor(0xEC, 0xEC, 0xEC), QColor(0xFF, 0xFF, 0xFF));
    // The two-colour constructor derives every role from the button and window colours; the roles
    // set below replace the derived ones.
    QPalette palette(QColor(0x32, 0x32, 0x32), QColor(0x1E, 0x1E, 0x1E));
    palette.setColor(QPalette::WindowText, QColor(0xF2, 0xF2, 0xF2));
    palette.setColor(QPalette::Text, QColor(0xF2, 0xF2, 0xF2));
    palette.setColor(QPalette::ButtonText, QColor(0xF2, 0xF2, 0xF2));
    palette.setColor(QPalette::Window, QColor(0x2A, 0x2A, 0x2A));
    palette.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
    palette.setColor(QPalette::AlternateBase, QColor(0x26, 0x26, 0x26));
    palette.setColor(QPalette::ToolTipBase, QColor(0x3A, 0x3A, 0x3A));
    palette.setColor(QPalette::ToolTipText, QColor(0xF2, 0xF2, 0xF2));
    palette.setColor(QPalette::PlaceholderText, QColor(0x8E, 0x8E, 0x93));
    palette.setColor(QPalette::Highlight, QColor(0x0A, 0x84, 0xFF));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    // Setting a role without a group writes it for all groups, so the disabled colours must come
    // after the general ones or they would be overwritten.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x7A, 0x7A, 0x7A));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x7A, 0x7A, 0x7A));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x7A, 0x7A, 0x7A));
    return palette;
}

} // namespace

// Members are initialised in the order the class declares them, whatever the order here: the HTTP
// client and the preferences must stay declared before the services that take references to them.
// The engine is passed as a function, so handing it over does not create it.
AppState::AppState(const AppConfig &config, UserDefaults &defaults, std::unique_ptr<SecretStore> secrets,
    std::unique_ptr<HTTPClient> http, AppStateOptions options, QObject *parent)
    : QObject(parent)
    , m_config(config)
    , m_openingStore(std::async(std::launch::async,
          [store = storeOptions(options), mainThread = QThread::currentThread()] {
              // Runs on the worker thread with its own copy of the options, so it touches no
              // member of the half-built AppState.
              auto opened = std::make_unique<ExpenseStore>(store);
              // A QObject belongs to the thread that made it and can only be pushed away from
              // there, so the worker hands the store to the main thread before giving it up.
              opened->moveToThread(mainThread);
              return opened;
          }))
    , m_loginItem(std::make_unique<LoginItemManager>(options.autostartFile))
    , m_feedbackWindow(nullptr)
    , m_secrets(secrets ? std::move(secrets)
                        : std::make_unique<SecretServiceStore>(config.bundleID + QStringLiteral(".secrets")))
    , m_http(http ? std::move(http) : std::make_unique<NetworkHTTPClient>())
    , m_preferences(std::make_unique<PreferencesStore>(defaults))
    , m_updates(std::make_unique<UpdateManager>(
          m_config, !AppEnvironment::isRunningTests(), defaults, *m_http, options.updatePrompts))
    , m_whatsNew(std::make_unique<WhatsNewController>(m_config, *m_preferences, *m_http,
          QmlWindow::EngineSource([this]() -> QQmlEngine & { return engine(); })))
    , m_aiSettings(std::make_unique<AISettings>(defaults, *m_secrets,
          aiModeNamed(m_config.aiMode) == AIMode::off ? AISettings::KeyAtStart::notAsked
                                                      : AISettings::KeyAtStart::asked))
    , m_ai(std::make_unique<AIService>(aiModeNamed(m_config.aiMode), m_config, *m_aiSettings))
    , m_settingsWindow(std::make_unique<SettingsWindowController>(*this))
    , m_onboarding(std::make_unique<OnboardingWindowController>())
{
    // The feedback window needs the HTTP client, so it comes after it here.
    m_feedbackWindow = std::make_unique<FeedbackWindowController>(
        m_config, *m_http,
        [] {
            // Asks for no store instance, so this does not go through expenses() and its wait.
            const ExpenseStore::StoreFileSummary summary = ExpenseStore::storeFileSummary();
            return FeedbackDiagnostics::StoreFileSummary { summary.path, summary.bytes };
        },
        QmlWindow::EngineSource([this]() -> QQmlEngine & { return engine(); }));
    m_feedbackWindow->setPreferences(m_preferences.get());
    m_feedbackWindow->setRecordCounts([this] {
        // Counted when the function is called, not when it is set; it waits here if the store is
        // still opening.
        const ExpenseStore *store = expenses();
        return FeedbackDiagnostics::RecordCounts { store->accounts().size(), store->categories().size(),
            store->transactions().size(), store->recurringRules().size(), store->budgets().size(),
            store->people().size() };
    });
    // Ctrl+, and Ctrl+0 from any window, those of the online layer included.
    connect(&WindowCommands::instance(), &WindowCommands::settingsRequested, this, &AppState::openSettings);
    connect(
        &WindowCommands::instance(), &WindowCommands::panelRequested, this, &AppState::showPrimarySurface);
}

AppState::~AppState()
{
    // The services are destroyed after this body, so the surfaces stop while everything they were
    // started with still exists. If the store was never asked for, destroying its future still
    // waits for the opening thread to finish.
    stopSurfaces();
}

ExpenseStore *AppState::expenses() const
{
    // A future gives its result once, so the store is kept in m_expenses and later calls return
    // the same pointer. Nothing locks this, which is why it belongs to the main thread.
    if (!m_expenses)
        m_expenses = m_openingStore.get();
    return m_expenses.get();
}

QQmlEngine &AppState::engine() const
{
    if (!m_engine) {
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }
    return *m_engine;
}

void AppState::setPanelPinned(bool pinned)
{
    // The new value is stored before either notification, so a listener that reads it back gets
    // the current one. Pinning an already pinned panel emits no signal but still posts on the bus.
    const bool changed = m_panelPinned != pinned;
    m_panelPinned = pinned;
    if (changed)
        emit panelPinnedChanged();
    AppBus::instance().postPanelPinnedChanged();
}

void AppState::setQuickAddHotKeyRegistered(bool registered)
{
    if (m_quickAddHotKeyRegistered == registered)
        return;
    m_quickAddHotKeyRegistered = registered;
    emit quickAddHotKeyRegisteredChanged();
}

void AppState::startSurfaces()
{
    // A second start while surfaces are running is ignored.
    if (!m_surfaces.empty())
        return;
    // Comes before the surfaces are made, so they start under the chosen colours.
    applyAppearance();
    m_surfaces.push_back(std::make_unique<MenuBarSurface>());
    for (const auto &surface : m_surfaces)
        surface->start(*this);
}

void AppState::stopSurfaces()
{
    // Every surface is stopped before the first is destroyed. The emptied list makes a repeated
    // call harmless, as when the delegate has stopped them before the destructor runs.
    for (const auto &surface : m_surfaces)
        surface->stop();
    m_surfaces.clear();
}

void AppState::showPrimarySurface()
{
    if (!m_surfaces.empty())
        m_surfaces.front()->show();
}

bool AppState::whenPanelPutAway(std::function<void()> then)
{
    // `then` is moved into the surface and must not be used afterwards. Without a surface there is
    // no panel to wait for, so it runs before this returns false.
    if (!m_surfaces.empty())
        return m_surfaces.front()->whenPutAway(std::move(then));
    then();
    return false;
}

void AppState::applyAppearance()
{
    // The palette belongs to the application object; without one the whole step is skipped.
    if (!qApp)
        return;
    const bool dark = m_preferences->darkMode();
    Appearance::instance().setDark(dark);
    QApplication::setPalette(paletteFor(dark));
}

void AppState::setDarkMode(bool dark)
{
    // Stored first, because applyAppearance() takes no argument and reads the preference back.
    m_preferences->setDarkMode(dark);
    applyAppearance();
}

void AppState::showWhatsNew()
{
    m_whatsNew->showAll();
}

void AppState::presentWhatsNewIfUpdated()
{
    m_whatsNew->presentIfUpdated();
}

void AppState::showOnboarding()
{
    m_onboarding->show(*this);
}

void AppState::showFeedback()
{
    m_feedbackWindow->show();
}

void AppState::showSettings()
{
    // Posted before the window is shown; openSettings() alone posts nothing and so leaves the tab
    // as it was.
    AppBus::instance().postSettingsOpensOnGeneral();
    openSettings();
}

void AppState::openSettings()
{
    m_settingsWindow->show();
}

void AppState::quit()
{
    QCoreApplication::quit();
}

bool AppState::releaseNotesConfigured() const
{
    // Tells only whether the address can be built; nothing is fetched.
    return m_config.siteURL(QStringLiteral("releases.json")).has_value();
}
