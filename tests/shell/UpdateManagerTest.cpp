/*
 * Tests the update manager with prompts that record their calls, a configuration built in memory
 * and preferences in a temporary directory. The cases go from a manager without a key, through one
 * that has a key but no checker, to whole checks against a signed feed on a loopback server.
 * Results arrive through the event loop, so the tests wait on the manager's flag or on the number
 * of recorded prompts before they compare texts.
 */
#include "UpdateManager.h"
#include "AppConfig.h"
#include "LocalHTTPServer.h"
#include "NetworkHTTPClient.h"
#include "Patience.h"
#include "UserDefaults.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <sodium.h>

namespace {

// Every prompt adds exactly one entry to `shown`, so its size counts the prompts and its last
// entry is the latest. A failure also adds its reason to `reasons`.
class RecordingPrompts final : public UpdatePrompts
{
public:
    void notSetUp(const QString &message, const QString &informativeText) override
    {
        shown << message + QStringLiteral(" | ") + informativeText;
    }
    void upToDate(const QString &message) override { shown << message; }
    void failed(const QString &message, const QString &reason) override
    {
        shown << message;
        reasons << reason;
    }
    bool offerUpdate(const UpdateInfo &update) override
    {
        shown << QStringLiteral("offer ") + update.version;
        return false;
    }

    QStringList shown;
    QStringList reasons;
};

// The running version is fixed at 1.0, build 1, which is what the feeds below are measured
// against. An empty key gives a manager that isn't configured.
AppConfig configWith(const QString &key, const QString &feed)
{
    return AppConfig(QVariantMap { { QStringLiteral("CFBundleShortVersionString"), QStringLiteral("1.0") },
        { QStringLiteral("CFBundleVersion"), QStringLiteral("1") },
        { QStringLiteral("UpdatePublicKey"), key }, { QStringLiteral("UpdateFeedURL"), feed } });
}

class UpdateManagerTest : public testing::Test
{
protected:
    // Must stay declared before `defaults`, whose path is built from it: members are constructed
    // in this order and destroyed in reverse.
    QTemporaryDir dir;
    UserDefaults defaults { dir.filePath(QStringLiteral("preferences.json")) };
    NetworkHTTPClient http;
    RecordingPrompts prompts;
};

TEST_F(UpdateManagerTest, WithoutAKeyTheCheckSaysUpdatesAreNotSetUp)
{
    UpdateManager manager(configWith(QString(), QString()), true, defaults, http, &prompts);
    EXPECT_FALSE(manager.isConfigured());
    EXPECT_FALSE(manager.automaticallyChecks());
    manager.setAutomaticallyChecks(true);
    EXPECT_FALSE(manager.automaticallyChecks()) << "writes are ignored without a checker";
    // The ignored write must not reach the preferences either, where it could take effect once a
    // key is set.
    EXPECT_FALSE(defaults.contains(QLatin1String(UpdateManager::automaticKey)));
    manager.checkForUpdates();
    EXPECT_EQ(prompts.shown,
        QStringList {
            QStringLiteral("Updates aren't set up yet | Run scripts/setup-signing.sh to create this app's "
                           "update key, then publish a release.") });
}

TEST_F(UpdateManagerTest, ConfiguredButNotStartedReadsOffAndCannotCheck)
{
    // Key and feed are present, but the third argument is false. The manager then counts as
    // configured yet has no checker, and a check by the user ends in the prompt for missing setup.
    UpdateManager manager(
        configWith(QStringLiteral("a2V5"), QStringLiteral("https://pennyloft.example/feed.json")), false,
        defaults, http, &prompts);
    EXPECT_TRUE(manager.isConfigured());
    EXPECT_FALSE(manager.hasChecker());
    EXPECT_FALSE(manager.automaticallyChecks());
    manager.checkForUpdates();
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_TRUE(prompts.shown[0].startsWith(QStringLiteral("Updates aren't set up yet")));
}

TEST_F(UpdateManagerTest, FlagFollowsTheCallbacksAndNotifiesOncePerChange)
{
    // No key is needed, since the test calls the callbacks itself.
    UpdateManager manager(configWith(QString(), QString()), false, defaults, http, &prompts);
    QSignalSpy changed(&manager, &UpdateManager::updateAvailableChanged);
    manager.didFindUpdate();
    EXPECT_FALSE(manager.updateAvailable()) << "the change comes on the next turn of the event loop";
    // Comes before the first call has taken effect; the two together must give a single change
    // signal.
    manager.didFindUpdate();
    EXPECT_TRUE(QTest::qWaitFor([&] { return manager.updateAvailable(); }, patientMs));
    EXPECT_EQ(changed.count(), 1);
    manager.didNotFindUpdate();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !manager.updateAvailable(); }, patientMs));
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(UpdateManagerTest, UserCheckAgainstASignedFeedShowsEachOutcome)
{
    ASSERT_GE(sodium_init(), 0);
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(publicKey, secretKey);
    // A signature fits one exact text, so each feed below needs its own.
    const auto signFeed = [&](const QByteArray &feed) {
        QByteArray signature(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
            reinterpret_cast<const unsigned char *>(feed.constData()), std::size_t(feed.size()), secretKey);
        return signature.toBase64();
    };
    LocalHTTPServer server;
    // The raw key has no terminator and may contain zero bytes, so its length is passed
    // explicitly.
    const QString key
        = QString::fromLatin1(QByteArray(reinterpret_cast<char *>(publicKey), sizeof publicKey).toBase64());
    UpdateManager manager(
        configWith(key, server.url(QStringLiteral("/feed.json")).toString()), true, defaults, http, &prompts);
    // The test server speaks plain HTTP on the loopback interface, so this has to be set before
    // the first check.
    manager.setAllowInsecureLoopback(true);
    ASSERT_TRUE(manager.hasChecker());
    EXPECT_TRUE(manager.automaticallyChecks()) << "on until the user turns it off";

    const QByteArray newer
        = R"({"version":"1.1","build":"2","url":"https://pennyloft.example/get","notes":""})";
    server.setReply("/feed.json", { 200, newer });
    server.setReply("/feed.json.sig", { 200, signFeed(newer), "text/plain" });
    manager.checkForUpdates();
    // Waiting on the flag relies on the offer having been recorded by the time the flag turns
    // true.
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager.updateAvailable(); }, patientMs));
    EXPECT_EQ(prompts.shown.last(), QStringLiteral("offer 1.1"));

    // Same version and build as the running app, so the check finds nothing newer and the flag set
    // by the previous check has to go back to false.
    const QByteArray same
        = R"({"version":"1.0","build":"1","url":"https://pennyloft.example/get","notes":""})";
    server.setReply("/feed.json", { 200, same });
    server.setReply("/feed.json.sig", { 200, signFeed(same), "text/plain" });
    manager.checkForUpdates();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !manager.updateAvailable(); }, patientMs));
    EXPECT_EQ(prompts.shown.last(), QStringLiteral("You're up to date."));

    server.setReply("/feed.json.sig", { 200, signFeed(newer), "text/plain" }); // not this feed's signature
    manager.checkForUpdates();
    // The flag can't signal the end of this check, because a failure leaves it alone. The prompts
    // are counted instead: the offer, the up-to-date message and now the failure.
    ASSERT_TRUE(QTest::qWaitFor([&] { return prompts.shown.size() == 3; }, patientMs));
    EXPECT_EQ(prompts.shown.last(), QStringLiteral("Couldn't check for updates."));
    EXPECT_FALSE(prompts.reasons.last().isEmpty());
    // A change would come on the next turn of the event loop.
    QCoreApplication::processEvents();
    EXPECT_FALSE(manager.updateAvailable()) << "a failed check changes nothing";

    manager.setAutomaticallyChecks(false);
    EXPECT_FALSE(manager.automaticallyChecks());
    // Read through a second object on the same path, so the value must have been saved and not
    // just kept in `defaults`.
    EXPECT_FALSE(UserDefaults(defaults.path()).boolValue(QLatin1String(UpdateManager::automaticKey)));
}

} // namespace
