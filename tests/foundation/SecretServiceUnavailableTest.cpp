#include "InMemorySecretStore.h"
#include "SecretServiceStore.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

// Run with a session bus address that leads nowhere.
TEST(SecretServiceStore, WithoutASecretServiceEveryCallFailsFastAndSilently)
{
    SecretServiceStore store(QStringLiteral("com.fennic.pennyloft.test.unavailable"), std::chrono::seconds(30));
    QElapsedTimer timer;
    timer.start();
    store.set(QStringLiteral("abc"), QStringLiteral("aiAPIKey"));
    EXPECT_EQ(store.string(QStringLiteral("aiAPIKey")), std::nullopt);
    EXPECT_FALSE(store.contains(QStringLiteral("aiAPIKey")));
    store.remove(QStringLiteral("aiAPIKey"));
    // Far inside one call's 30 s bound: nothing waited for a keyring that is not there.
    EXPECT_LT(timer.elapsed(), 10000);
}

TEST(InMemorySecretStore, BehavesLikeTheKeyring)
{
    InMemorySecretStore store;
    EXPECT_EQ(store.string(QStringLiteral("k")), std::nullopt);
    store.set(QString(), QStringLiteral("k"));
    EXPECT_EQ(store.string(QStringLiteral("k")), QString());
    EXPECT_TRUE(store.contains(QStringLiteral("k")));
    store.set(QStringLiteral("v"), QStringLiteral("k"));
    EXPECT_EQ(store.string(QStringLiteral("k")), QStringLiteral("v"));
    store.remove(QStringLiteral("k"));
    store.remove(QStringLiteral("k"));
    EXPECT_FALSE(store.contains(QStringLiteral("k")));
}

} // namespace
