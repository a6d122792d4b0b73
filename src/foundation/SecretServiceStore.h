#pragma once

#include "SecretStore.h"

#include <chrono>

// The secret store over the desktop's Secret Service (GNOME Keyring, KWallet):
// one item per (service, account), the value as UTF-8 text. Every call is bounded,
// so a missing, hung or locked keyring can never freeze the application.
class SecretServiceStore final : public SecretStore
{
public:
    explicit SecretServiceStore(QString service, std::chrono::milliseconds timeout = std::chrono::seconds(3));

    const QString &service() const { return m_service; }

    std::optional<QString> string(const QString &account) override;
    void set(const QString &value, const QString &account) override;
    void remove(const QString &account) override;
    // Searches without unlocking, so it never prompts.
    bool contains(const QString &account) override;

private:
    QString m_service;
    std::chrono::milliseconds m_timeout;
};
