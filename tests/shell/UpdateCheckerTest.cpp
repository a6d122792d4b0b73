/*
 * Runs the update checker against a real HTTP server on the loopback interface and checks which
 * outcome each pair of feed and signature leads to. A test sets a feed and its detached signature
 * as replies for /feed.json and /feed.json.sig, then calls the fixture's check(), which turns the
 * asynchronous callback into a returned outcome. Replies stay set until replaced, so a later step
 * in a test builds on the earlier ones. Version comparison is tested without any network, and the
 * last test runs the signing script as a process and verifies the signature it makes.
 */
#include "UpdateChecker.h"
#include "LocalHTTPServer.h"
#include "NetworkHTTPClient.h"
#include "Patience.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <sodium.h>

namespace {

struct KeyPair {
    QByteArray publicKey;
    QByteArray secretKey;
};

KeyPair makeKeys()
{
    KeyPair keys;
    // libsodium writes a fixed number of bytes through the raw pointers, so both arrays must have
    // their full size before the call.
    keys.publicKey.resize(crypto_sign_PUBLICKEYBYTES);
    keys.secretKey.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(keys.publicKey.data()),
        reinterpret_cast<unsigned char *>(keys.secretKey.data()));
    return keys;
}

// Makes a detached signature over exactly these bytes and gives it as base64 text: 64 raw bytes
// become 88 characters. The length output is passed as null because a detached signature has a
// fixed size.
QByteArray sign(const QByteArray &message, const QByteArray &secretKey)
{
    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
        reinterpret_cast<const unsigned char *>(message.constData()), std::size_t(message.size()),
        reinterpret_cast<const unsigned char *>(secretKey.constData()));
    return signature.toBase64();
}

// Version 1.2.0 is above the 1.1.0 that check() passes by default, so with a good signature this
// feed is an update.
const QByteArray newerFeed
    = R"({"version": "1.2.0", "build": "27", "url": "https://pennyloft.example/download", "notes": "Faster."})";

class UpdateCheckerTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_GE(sodium_init(), 0); }

    // Takes the raw public key and encodes it for the checker. Each call makes a new checker, so
    // only the server's replies and recorded requests carry over from one call to the next. On a
    // timeout the expectation fails and a default outcome is returned, so the calling test still
    // runs on.
    UpdateChecker::Outcome check(const QByteArray &publicKey,
        const QString &version = QStringLiteral("1.1.0"), bool allowLoopback = true)
    {
        UpdateChecker checker(http, server.url(QStringLiteral("/feed.json")), publicKey.toBase64(), version,
            QStringLiteral("5"), allowLoopback);
        QObject context;
        std::optional<UpdateChecker::Outcome> outcome;
        checker.check(&context, [&](const UpdateChecker::Outcome &o) { outcome = o; });
        // The server lives in this same thread, so the wait has to run the event loop; a blocking
        // wait would keep the server from answering.
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, patientMs));
        return outcome.value_or(UpdateChecker::Outcome {});
    }

    LocalHTTPServer server;
    NetworkHTTPClient http;
    KeyPair keys = makeKeys();
};

TEST_F(UpdateCheckerTest, ValidlySignedNewerVersionIsFound)
{
    server.setReply("/feed.json", { 200, newerFeed });
    // The newline after the base64 text mimics a signature file that ends in one; the check has to
    // accept it.
    server.setReply("/feed.json.sig", { 200, sign(newerFeed, keys.secretKey) + '\n', "text/plain" });
    const UpdateChecker::Outcome outcome = check(keys.publicKey);
    ASSERT_EQ(outcome.kind, UpdateChecker::Outcome::Kind::UpdateFound) << outcome.failure.toStdString();
    EXPECT_EQ(outcome.update.version, QStringLiteral("1.2.0"));
    EXPECT_EQ(outcome.update.url, QUrl(QStringLiteral("https://pennyloft.example/download")));

    EXPECT_EQ(check(keys.publicKey, QStringLiteral("1.3")).kind, UpdateChecker::Outcome::Kind::NoUpdate)
        << "the running version is newer";
    // As text, "1.10" sorts before "1.2.0" because '1' comes before '2', and the feed would look
    // newer. By number 10 is above 2, so there is no update.
    EXPECT_EQ(check(keys.publicKey, QStringLiteral("1.10")).kind, UpdateChecker::Outcome::Kind::NoUpdate)
        << "versions compare by number, not text";
}

TEST_F(UpdateCheckerTest, SignatureOfAnotherKeyOrOtherBytesFails)
{
    // This signature is genuine for the feed's bytes, but it was made with a key the checker isn't
    // given.
    const KeyPair stranger = makeKeys();
    server.setReply("/feed.json", { 200, newerFeed });
    server.setReply("/feed.json.sig", { 200, sign(newerFeed, stranger.secretKey), "text/plain" });
    EXPECT_EQ(check(keys.publicKey).kind, UpdateChecker::Outcome::Kind::Failed);

    // Signed, then changed by one byte on the way.
    QByteArray tampered = newerFeed;
    // The changed feed is still valid JSON and its version is still newer, so the signature is
    // what has to stop it.
    tampered.replace("1.2.0", "9.2.0");
    server.setReply("/feed.json", { 200, tampered });
    server.setReply("/feed.json.sig", { 200, sign(newerFeed, keys.secretKey), "text/plain" });
    EXPECT_EQ(check(keys.publicKey).kind, UpdateChecker::Outcome::Kind::Failed);

    server.setReply("/feed.json.sig", { 200, "not base64 !", "text/plain" });
    EXPECT_EQ(check(keys.publicKey).kind, UpdateChecker::Outcome::Kind::Failed);
}

TEST_F(UpdateCheckerTest, FailedFetchesAndUnreadableFeedsFail)
{
    // No feed at all: 404.
    UpdateChecker::Outcome outcome = check(keys.publicKey);
    EXPECT_EQ(outcome.kind, UpdateChecker::Outcome::Kind::Failed);
    // The server answers 404 for a path without a reply, and that status has to reach the failure
    // text.
    EXPECT_TRUE(outcome.failure.contains(QStringLiteral("404"))) << outcome.failure.toStdString();

    // A feed without its signature.
    server.setReply("/feed.json", { 200, newerFeed });
    EXPECT_EQ(check(keys.publicKey).kind, UpdateChecker::Outcome::Kind::Failed);

    // Validly signed, but its download link is not https.
    const QByteArray plainLink = R"({"version": "2.0", "build": "1", "url": "http://pennyloft.example/x"})";
    server.setReply("/feed.json", { 200, plainLink });
    // The signature covers these very bytes and 2.0 is newer than 1.1.0, which leaves the link's
    // scheme as the reason to refuse.
    server.setReply("/feed.json.sig", { 200, sign(plainLink, keys.secretKey), "text/plain" });
    EXPECT_EQ(check(keys.publicKey).kind, UpdateChecker::Outcome::Kind::Failed);
}

TEST_F(UpdateCheckerTest, AnOversizedFeedOrSignatureFailsTheCheck)
{
    // Validly signed and newer, but padded past the cap: refused before its signature is looked at.
    QByteArray padded = newerFeed;
    // Inserting before the last brace keeps the feed a valid JSON object. The padding alone is
    // 1,048,576 bytes, so the whole feed is larger than 1 MiB.
    padded.insert(padded.lastIndexOf('}'), ", \"pad\": \"" + QByteArray(1024 * 1024, 'x') + "\"");
    server.setReply("/feed.json", { 200, padded });
    server.setReply("/feed.json.sig", { 200, sign(padded, keys.secretKey), "text/plain" });
    UpdateChecker::Outcome outcome = check(keys.publicKey);
    EXPECT_EQ(outcome.kind, UpdateChecker::Outcome::Kind::Failed);
    EXPECT_TRUE(outcome.failure.contains(QStringLiteral("larger"))) << outcome.failure.toStdString();
    // One recorded request means that the signature was never fetched.
    EXPECT_EQ(server.requests().size(), 1);

    server.setReply("/feed.json", { 200, newerFeed });
    // 1,048,577 bytes, one more than 1 MiB.
    server.setReply("/feed.json.sig", { 200, QByteArray(1024 * 1024 + 1, 'A'), "text/plain" });
    EXPECT_EQ(check(keys.publicKey).kind, UpdateChecker::Outcome::Kind::Failed);
}

TEST_F(UpdateCheckerTest, PlainHTTPIsRefusedOutsideTests)
{
    server.setReply("/feed.json", { 200, newerFeed });
    server.setReply("/feed.json.sig", { 200, sign(newerFeed, keys.secretKey), "text/plain" });
    // Feed and signature are both good here, and only the loopback permission is withdrawn. The
    // empty request list below shows that the refusal comes before anything is fetched.
    EXPECT_EQ(
        check(keys.publicKey, QStringLiteral("1.1.0"), false).kind, UpdateChecker::Outcome::Kind::Failed);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST(UpdateCheckerVersions, CompareByNumbersThenBuild)
{
    struct Row {
        const char *candidate, *candidateBuild, *current, *currentBuild;
        bool newer;
    };
    // The first row shows that a higher version wins even with a lower build, 1 against 99. In the
    // third and fourth, 1.2 equals 1.2.0, a missing part counting as zero, so the build decides: 8
    // is above 7, but 7 against 7 is not newer. The last shows that a higher build can't make up
    // for a lower version.
    const Row rows[] = {
        { "1.2.0", "1", "1.1.9", "99", true },
        { "1.10", "1", "1.9", "1", true },
        { "1.2", "8", "1.2.0", "7", true },
        { "1.2.0", "7", "1.2", "7", false },
        { "1.1", "9", "1.2", "1", false },
    };
    for (const Row &row : rows) {
        EXPECT_EQ(
            UpdateChecker::isNewer(QString::fromUtf8(row.candidate), QString::fromUtf8(row.candidateBuild),
                QString::fromUtf8(row.current), QString::fromUtf8(row.currentBuild)),
            row.newer)
            << row.candidate << "(" << row.candidateBuild << ") vs " << row.current << "(" << row.currentBuild
            << ")";
    }
}

} // namespace

namespace {

// The maker's signing script and the application agree on keys and signatures.
TEST(UpdateSigningScript, SignaturesItMakesVerify)
{
    // Both script calls get this directory as their last argument; it is removed with its contents
    // when the test ends.
    QTemporaryDir dir;
    const QString script = QStringLiteral(PENNYLOFT_SOURCE_DIR "/scripts/setup-signing.sh");
    QProcess keygen;
    keygen.start(script, { QStringLiteral("keygen"), dir.path() });
    ASSERT_TRUE(keygen.waitForFinished(patientMs));
    ASSERT_EQ(keygen.exitCode(), 0) << keygen.readAllStandardError().constData();
    const QByteArray output = keygen.readAllStandardOutput();
    // The label is 12 characters long, so the text after it starts at its index plus 12 and is cut
    // at the line's end: "Public key: ABC=" gives "ABC=".
    const QByteArray publicKey
        = output.mid(output.indexOf("Public key: ") + 12).split('\n').first().trimmed();

    const QByteArray feed = R"({"version": "2.0.0", "build": "3", "url": "https://pennyloft.example/d"})";
    QFile feedFile(dir.filePath(QStringLiteral("feed.json")));
    ASSERT_TRUE(feedFile.open(QIODevice::WriteOnly));
    feedFile.write(feed);
    // Closing flushes the bytes to disk; the script is another process and reads the file from
    // there.
    feedFile.close();
    ASSERT_EQ(QProcess::execute(script, { QStringLiteral("sign"), feedFile.fileName(), dir.path() }), 0);
    QFile signature(feedFile.fileName() + QStringLiteral(".sig"));
    ASSERT_TRUE(signature.open(QIODevice::ReadOnly));
    const QByteArray signatureText = signature.readAll();

    EXPECT_TRUE(UpdateChecker::verify(feed, signatureText, publicKey));
    // A signature covers bytes, not meaning: one added blank leaves the JSON equivalent but must
    // still fail.
    EXPECT_FALSE(UpdateChecker::verify(feed + ' ', signatureText, publicKey));
}

} // namespace
