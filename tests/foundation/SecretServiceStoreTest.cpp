/*
 * Tests SecretServiceStore against a real keyring, so it needs a running Secret Service and the
 * secret-tool program. Each store gets a fresh service name, under which a test sets, reads and
 * removes secrets by account. Keyring items outlive the process, so every test ends by removing
 * what it stored.
 */
#include "SecretServiceStore.h"
#include "Patience.h"

#include <QProcess>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// A service name of this run's own, so runs never see each other's items.
QString freshService()
{
    return QStringLiteral("com.fennic.pennyloft.test.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// How many keyring items carry this service and account, seen from outside the process.
int itemCount(const QString &service, const QString &account)
{
    QProcess tool;
    // Without --all the tool reports only one match, and a duplicate item would go unnoticed.
    tool.start(QStringLiteral("secret-tool"),
        { QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("service"), service,
            QStringLiteral("account"), account });
    tool.waitForFinished(patientMs);
    // Each item found starts with its object path in brackets.
    const QByteArray out = tool.readAllStandardOutput() + tool.readAllStandardError();
    // Both output streams are counted, so it does not matter on which one the tool prints a path.
    // If the tool cannot start, the count is 0.
    return int(out.count("[/"));
}

TEST(SecretServiceStore, StoresReplacesAndDeletes)
{
    const QString service = freshService();
    SecretServiceStore store(service);
    const QString account = QStringLiteral("aiAPIKey");

    EXPECT_EQ(store.string(account), std::nullopt);
    EXPECT_FALSE(store.contains(account));

    store.set(QStringLiteral("abc"), account);
    EXPECT_EQ(store.string(account), QStringLiteral("abc"));
    EXPECT_TRUE(store.contains(account));

    // Letters outside ASCII check that the text survives the trip through the keyring's bytes.
    store.set(QStringLiteral("d\u00e9f \u20ac"), account);
    EXPECT_EQ(store.string(account), QStringLiteral("d\u00e9f \u20ac"));
    EXPECT_EQ(itemCount(service, account), 1) << "a second set replaces, it does not add";

    store.remove(account);
    EXPECT_EQ(store.string(account), std::nullopt);
    store.remove(account); // deleting what is not there is silent
    EXPECT_EQ(store.string(account), std::nullopt);
    EXPECT_FALSE(store.contains(account));
}

TEST(SecretServiceStore, EmptyValueIsStoredAsEmptyText)
{
    SecretServiceStore store(freshService());
    store.set(QString(), QStringLiteral("aiAPIKey"));
    const std::optional<QString> value = store.string(QStringLiteral("aiAPIKey"));
    // An empty secret has to be present and not nullopt, and the next line dereferences it.
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value, QString());
    store.remove(QStringLiteral("aiAPIKey"));
}

TEST(SecretServiceStore, ServicesAreIsolated)
{
    SecretServiceStore first(freshService());
    SecretServiceStore second(freshService());
    const QString account = QStringLiteral("aiAPIKey");
    first.set(QStringLiteral("one"), account);
    second.set(QStringLiteral("two"), account);
    EXPECT_EQ(first.string(account), QStringLiteral("one"));
    EXPECT_EQ(second.string(account), QStringLiteral("two"));
    // Both stores use the same account name, so only the service keeps the items apart when one of
    // them is removed.
    first.remove(account);
    EXPECT_EQ(first.string(account), std::nullopt);
    EXPECT_EQ(second.string(account), QStringLiteral("two"));
    second.remove(account);
}

} // namespace
