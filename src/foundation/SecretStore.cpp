#include "SecretStore.h"

bool SecretStore::contains(const QString &account)
{
    return string(account).has_value();
}
