#pragma once

#include "SecretStore.h"

#include <QHash>

// A secret store that forgets everything at exit; for tests of the layers above.
class InMemorySecretStore final : public SecretStore
{
public:
    std::optional<QString> string(const QString &account) override;
    void set(const QString &value, const QString &account) override;
    void remove(const QString &account) override;

private:
    QHash<QString, QString> m_values;
};
