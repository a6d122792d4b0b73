#pragma once

#include "SecretStore.h"

#include <chrono>

typedef struct _GCancellable GCancellable;

// The secret store over the desktop's Secret Service (GNOME Keyring, KWallet):
// one item per (service, account), the value as UTF-8 text. Every call is bounded,
// so a missing, hung or locked keyring can never freeze the application: the calls
// of this object never unlock anything for a read (a locked secret reads as none), and
// only runForUser() waits for the desktop's unlock prompt, off the caller's thread.
class SecretServiceStore final : public SecretStore
{
public:
    // How long an action of the user's waits for the person at the unlock prompt.
    static constexpr std::chrono::minutes userPatience { 2 };

    explicit SecretServiceStore(QString service, std::chrono::milliseconds timeout = std::chrono::seconds(3));

    const QString &service() const { return m_service; }

    std::optional<QString> string(const QString &account) override;
    void set(const QString &value, const QString &account) override;
    void remove(const QString &account) override;
    // Searches without unlocking, so it never prompts.
    bool contains(const QString &account) override;
    Presence presence(const QString &account) override;
    void runForUser(
        QObject *context, std::function<void(SecretStore &)> work, std::function<void()> done) override;

private:
    // The store of one action of the user's: it unlocks when it must, and `cancellable` ends its calls.
    SecretServiceStore(QString service, std::chrono::milliseconds timeout, GCancellable *cancellable);

    QString m_service;
    std::chrono::milliseconds m_timeout;
    bool m_unlocks = false;
    GCancellable *m_cancellable = nullptr;
};
