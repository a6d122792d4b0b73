#pragma once

#include <QString>

#include <functional>
#include <optional>

class QObject;

// Where the one secret of the application lives. No operation fails visibly:
// a failed read answers none, a failed write or delete leaves what was there.
class SecretStore
{
public:
    // Where a secret stands, as far as can be told without unlocking anything.
    enum class Presence { none, stored, locked };

    virtual ~SecretStore() = default;

    virtual std::optional<QString> string(const QString &account) = 0;
    virtual void set(const QString &value, const QString &account) = 0;
    // The secret of `account` is removed; removing a missing one is silent.
    virtual void remove(const QString &account) = 0;

    // Whether a secret is stored, without unlocking anything or asking the user.
    virtual bool contains(const QString &account);
    // The same, telling a secret that can be read now from one behind a locked keyring.
    virtual Presence presence(const QString &account);

    // For something the user asked for: `work` gets a store that may bring up the desktop's unlock prompt
    // and waits for the person at it. `done` runs afterwards on the caller's thread, unless `context` was
    // destroyed first, which also ends the wait. Here both run at once.
    virtual void runForUser(
        QObject *context, std::function<void(SecretStore &)> work, std::function<void()> done);
};
