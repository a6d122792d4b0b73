/*
 * Holds secrets in a hash keyed by account: setting again overwrites, an unknown account reads as
 * nullopt, and removing one changes nothing.
 */
#include "InMemorySecretStore.h"

std::optional<QString> InMemorySecretStore::string(const QString &account)
{
    const auto it = m_values.constFind(account);
    if (it == m_values.cend())
        return std::nullopt;
    return *it;
}

void InMemorySecretStore::set(const QString &value, const QString &account)
{
    m_values.insert(account, value);
}

void InMemorySecretStore::remove(const QString &account)
{
    m_values.remove(account);
}
