#pragma once

#include <QString>

#include <optional>

// Where the one secret of the application lives. No operation fails visibly:
// a failed read answers none, a failed write or delete leaves what was there.
class SecretStore
{
public:
    virtual ~SecretStore() = default;

    virtual std::optional<QString> string(const QString &account) = 0;
    virtual void set(const QString &value, const QString &account) = 0;
    // The secret of `account` is removed; removing a missing one is silent.
    virtual void remove(const QString &account) = 0;

    // Whether a secret is stored, without unlocking anything or asking the user.
    virtual bool contains(const QString &account);
};
