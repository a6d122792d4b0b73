/*
 * Fallbacks built on string(): presence() asks contains(), which reads the secret itself, so
 * Presence::locked is never answered here.
 */
#include "SecretStore.h"

bool SecretStore::contains(const QString &account)
{
    return string(account).has_value();
}

SecretStore::Presence SecretStore::presence(const QString &account)
{
    return contains(account) ? Presence::stored : Presence::none;
}

void SecretStore::runForUser(QObject *, std::function<void(SecretStore &)> work, std::function<void()> done)
{
    work(*this);
    done();
}
