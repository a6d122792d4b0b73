#pragma once

#include "UpdateChecker.h"

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <memory>

struct AppConfig;
class HTTPClient;
class UserDefaults;

// What a check the user asked for shows. The application's answers are message boxes; tests record them.
class UpdatePrompts
{
public:
    virtual ~UpdatePrompts() = default;
    virtual void notSetUp(const QString &message, const QString &informativeText) = 0;
    virtual void upToDate(const QString &message) = 0;
    virtual void failed(const QString &message, const QString &reason) = 0;
    // True when the user wants the download page opened.
    virtual bool offerUpdate(const UpdateInfo &update) = 0;
};

// The application's one contact with updating: it checks a signed feed (never downloads or runs
// anything else), keeps `updateAvailable` for the footer dot and the About tab, and runs the
// automatic checks while the user lets it.
class UpdateManager : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The root state owns the update manager.")
    Q_PROPERTY(bool isConfigured READ isConfigured CONSTANT)
    Q_PROPERTY(bool updateAvailable READ updateAvailable NOTIFY updateAvailableChanged)
    Q_PROPERTY(bool automaticallyChecks READ automaticallyChecks WRITE setAutomaticallyChecks NOTIFY
            automaticallyChecksChanged)

public:
    static constexpr auto automaticKey = "automaticallyChecksForUpdates";

    UpdateManager(const AppConfig &config, bool startUpdater, UserDefaults &defaults, HTTPClient &http,
        UpdatePrompts *prompts = nullptr, QObject *parent = nullptr);
    ~UpdateManager() override;

    // Both the public key and the feed are configured.
    bool isConfigured() const { return m_isConfigured; }
    // The checker runs (configured, and not under tests).
    bool hasChecker() const { return m_checker != nullptr; }
    bool updateAvailable() const { return m_updateAvailable; }
    bool automaticallyChecks() const;
    void setAutomaticallyChecks(bool enabled);

    // A check the user asked for: its outcome is always shown.
    Q_INVOKABLE void checkForUpdates();

    // The checker's two answers; each changes the flag on the next turn of the event loop.
    void didFindUpdate();
    void didNotFindUpdate();

    // Lets tests use a loopback feed over plain HTTP.
    void setAllowInsecureLoopback(bool allowed);

signals:
    void updateAvailableChanged();
    void automaticallyChecksChanged();

private:
    void checkInBackground();
    void handle(const UpdateChecker::Outcome &outcome, bool userInitiated);
    void setUpdateAvailable(bool available);
    void scheduleAutomaticChecks();

    bool m_isConfigured;
    UserDefaults &m_defaults;
    HTTPClient &m_http;
    std::unique_ptr<UpdatePrompts> m_ownPrompts;
    UpdatePrompts *m_prompts;
    std::unique_ptr<UpdateChecker> m_checker;
    bool m_updateAvailable = false;
    QTimer m_timer;
};
