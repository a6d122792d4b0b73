#pragma once

#include "AIService.h"
#include "AISettings.h"
#include "AppConfig.h"
#include "ExpenseStore.h"
#include "FeedbackWindowController.h"
#include "HTTPClient.h"
#include "LoginItemManager.h"
#include "PreferencesStore.h"
#include "SecretStore.h"
#include "UpdateManager.h"
#include "WhatsNewController.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <vector>

class OnboardingWindowController;
class QQmlEngine;
class SettingsWindowController;
class Surface;
class UserDefaults;

// What a test changes; the application leaves every field at its default.
struct AppStateOptions {
    // Keep the records in memory, or in this file; none: the user's store.
    bool inMemoryStore = false;
    std::optional<QString> storeFile;
    // The autostart file; empty: the user's.
    QString autostartFile;
    // Message boxes of a check for updates; none: the application's own.
    UpdatePrompts *updatePrompts = nullptr;
};

// The root object: it owns every long-lived service of the running application and is handed to
// every window's view. Main thread only.
class AppState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application builds the one root state.")
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(PreferencesStore *preferences READ preferences CONSTANT)
    Q_PROPERTY(ExpenseStore *expenses READ expenses CONSTANT)
    Q_PROPERTY(LoginItemManager *loginItem READ loginItem CONSTANT)
    Q_PROPERTY(UpdateManager *updates READ updates CONSTANT)
    Q_PROPERTY(bool panelPinned READ panelPinned WRITE setPanelPinned NOTIFY panelPinnedChanged)
    Q_PROPERTY(
        bool quickAddHotKeyRegistered READ quickAddHotKeyRegistered NOTIFY quickAddHotKeyRegisteredChanged)

public:
    // `secrets` null: the keyring store of this application.
    AppState(const AppConfig &config, UserDefaults &defaults, std::unique_ptr<SecretStore> secrets,
        std::unique_ptr<HTTPClient> http, AppStateOptions options = {}, QObject *parent = nullptr);
    ~AppState() override;

    const AppConfig &config() const { return m_config; }
    QString name() const { return m_config.name; }
    PreferencesStore *preferences() const { return m_preferences.get(); }
    // The store is opened on a thread of its own while the rest of the application starts; the first to ask
    // for it waits until it is open.
    ExpenseStore *expenses() const;
    LoginItemManager *loginItem() const { return m_loginItem.get(); }
    UpdateManager *updates() const { return m_updates.get(); }
    // Whether this build can fetch release notes (it knows the maker's site); What's New hides without.
    bool releaseNotesConfigured() const;
    WhatsNewController &whatsNew() const { return *m_whatsNew; }
    FeedbackWindowController &feedbackWindow() const { return *m_feedbackWindow; }
    AIService &ai() const { return *m_ai; }
    SecretStore &secrets() const { return *m_secrets; }
    HTTPClient &http() const { return *m_http; }
    // Made when a window is first made: a run that only shows the tray icon never needs it.
    QQmlEngine &engine() const;
    const std::vector<std::unique_ptr<Surface>> &surfaces() const { return m_surfaces; }
    SettingsWindowController &settingsWindow() const { return *m_settingsWindow; }
    OnboardingWindowController &onboarding() const { return *m_onboarding; }

    bool panelPinned() const { return m_panelPinned; }
    // Posts the pin notification on every set; observers of the state hear only a real change.
    void setPanelPinned(bool pinned);

    // Whether the quick-add shortcut could be taken; the delegate says so once it tried.
    bool quickAddHotKeyRegistered() const { return m_quickAddHotKeyRegistered; }
    void setQuickAddHotKeyRegistered(bool registered);

    void startSurfaces();
    void stopSurfaces();
    Q_INVOKABLE void showPrimarySurface();
    void applyAppearance();
    Q_INVOKABLE void setDarkMode(bool dark);
    Q_INVOKABLE void showWhatsNew();
    void presentWhatsNewIfUpdated();
    void showOnboarding();
    // Runs `then` once the panel is put away (at once when it is not shown), e.g. so that a window taking the
    // focus does not hide a panel the user is working in. Gives whether `then` waits.
    bool whenPanelPutAway(std::function<void()> then);
    Q_INVOKABLE void showFeedback();
    // The footer's settings button and the tray menu: the Settings window on its General tab.
    Q_INVOKABLE void showSettings();
    // Ctrl+,: the Settings window on the tab it was left on.
    Q_INVOKABLE void openSettings();
    Q_INVOKABLE void quit();

signals:
    void panelPinnedChanged();
    void quickAddHotKeyRegisteredChanged();

private:
    AppConfig m_config;
    mutable std::unique_ptr<QQmlEngine> m_engine;
    mutable std::future<std::unique_ptr<ExpenseStore>> m_openingStore;
    mutable std::unique_ptr<ExpenseStore> m_expenses;
    std::unique_ptr<LoginItemManager> m_loginItem;
    std::unique_ptr<FeedbackWindowController> m_feedbackWindow;
    std::unique_ptr<SecretStore> m_secrets;
    std::unique_ptr<HTTPClient> m_http;
    std::unique_ptr<PreferencesStore> m_preferences;
    std::unique_ptr<UpdateManager> m_updates;
    std::unique_ptr<WhatsNewController> m_whatsNew;
    std::unique_ptr<AISettings> m_aiSettings;
    std::unique_ptr<AIService> m_ai;
    std::vector<std::unique_ptr<Surface>> m_surfaces;
    bool m_panelPinned = false;
    bool m_quickAddHotKeyRegistered = false;
    std::unique_ptr<SettingsWindowController> m_settingsWindow;
    std::unique_ptr<OnboardingWindowController> m_onboarding;
};
