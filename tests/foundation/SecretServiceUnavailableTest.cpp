#include "InMemorySecretStore.h"
#include "SecretServiceStore.h"

#include <gtest/gtest.h>

namespace {

// Run with a session bus address that leads nowhere. Each call's bound is far past the test's own time limit,
// so a call that waited for a keyring that is not there fails the test by running out of time.
TEST(SecretServiceStore, WithoutASecretServiceEveryCallFailsFastAndSilently)
{
    SecretServiceStore store(QStringLiteral("com.fennic.pennyloft.test.unavailable"), std::chrono::hours(1));
    store.set(QStringLiteral("abc"), QStringLiteral("aiAPIKey"));
    EXPECT_EQ(store.string(QStringLiteral("aiAPIKey")), std::nullopt);
    EXPECT_FALSE(store.contains(QStringLiteral("aiAPIKey")));
    store.remove(QStringLiteral("aiAPIKey"));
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
