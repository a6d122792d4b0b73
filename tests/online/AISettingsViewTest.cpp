/*
 * Checks the state behind the AI settings tab: which fields show, how a key is saved or removed,
 * and what a connection test reports. The fixture stacks settings, service and view over
 * preferences and a secret store, with a local HTTP server standing in for the provider. A test
 * either builds a bare view over a store of its choice, or starts from one already pointed at the
 * server with a key in place. Building another view destroys the previous one, so only the latest
 * reference may be used.
 */
#include "AISettingsView.h"
#include "AIReplyStream.h"
#include "AIService.h"
#include "InMemorySecretStore.h"
#include "LocalHTTPServer.h"
#include "QtPrinters.h"
#include "UserDefaults.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using TestState = AISettingsView::TestState;

// A keyring that takes nothing, as a locked or absent one does.
class RefusingSecretStore final : public SecretStore
{
public:
    std::optional<QString> string(const QString &account) override
    {
        return held.contains(account) ? std::optional(held.value(account)) : std::nullopt;
    }
    // Writes are dropped without any signal to the caller, since the call returns nothing. A view
    // over this store can learn of the failure only by looking at what the store holds afterwards.
    void set(const QString &, const QString &) override { }
    void remove(const QString &) override { }

    // Open to the tests so that they can plant a key directly, the one way to get one in past
    // set().
    QHash<QString, QString> held;
};

class FixedCredentials final : public ProxyCredentialSource
{
public:
    std::optional<ProxyCredentials> proxyCredentials() const override
    {
        return ProxyCredentials { u"a"_qs, u"b"_qs };
    }
};

// The text is put into the JSON as it stands, so it must already be escaped: a C++ "\\n" reaches
// the parser as the escape \n and becomes a line break in the reply.
QByteArray reply(const QByteArray &text)
{
    return "data: {\"choices\":[{\"delta\":{\"content\":\"" + text + "\"}}]}\n\ndata: [DONE]\n\n";
}

TEST(AISettingsView, CutsTheReplyAfter80CharactersAsTheUserSeesThem)
{
    const QString thumb = u"👍🏽"_qs; // two code points, four UTF-16 units
    // Counted in UTF-16 units, 80 of these thumbs are 320 long. A cut at 80 units would keep only
    // 20 of them.
    EXPECT_EQ(AISettingsView::firstGraphemes(thumb.repeated(100), 80), thumb.repeated(80));
    EXPECT_EQ(AISettingsView::firstGraphemes(thumb.repeated(80), 80), thumb.repeated(80));
    // Three people held together by two joiners: five code points and eight UTF-16 units that
    // still count as one character.
    const QString family = u"👨‍👩‍👧"_qs;
    EXPECT_EQ(AISettingsView::firstGraphemes(family + family, 1), family);
    // The accent is a code point of its own here, so two characters take four units, and the cut
    // must not part a letter from its accent.
    const QString accented = u"e\u0301"_qs;
    EXPECT_EQ(AISettingsView::firstGraphemes(accented.repeated(3), 2), accented.repeated(2));
    EXPECT_EQ(AISettingsView::firstGraphemes(u"OK"_qs, 80), u"OK"_qs);
    EXPECT_EQ(AISettingsView::firstGraphemes(QString(), 80), QString());
}

class AISettingsViewTest : public ::testing::Test
{
protected:
    AISettingsViewTest()
        : defaults(dir.filePath(u"preferences.json"_qs))
    { }

    AISettingsView &view(
        SecretStore &store, AIMode mode = AIMode::byok, const ProxyCredentialSource *proxy = nullptr)
    {
        // Taken down from the top, because the view was built on the service and the service on
        // the settings. Replacing the settings first would leave the older two standing on a
        // destroyed object.
        m_view.reset();
        m_service.reset();
        m_settings = std::make_unique<AISettings>(defaults, store);
        m_service = std::make_unique<AIService>(mode,
            AppConfig(QVariantMap {
                { u"CFBundleName"_qs, u"Pennyloft"_qs }, { u"FennicSiteHost"_qs, u"pennyloft.example"_qs } }),
            *m_settings, proxy, &network);
        m_view = std::make_unique<AISettingsView>(*m_service);
        return *m_view;
    }

    // The OpenAI-compatible provider at the local server, with a key.
    AISettingsView &connected()
    {
        // This store takes the value first and the account second. The key goes in before the view
        // is built, so the settings find it from the start.
        secrets.set(u"sk-test"_qs, u"aiAPIKey"_qs);
        AISettingsView &ai = view(secrets);
        ai.chooseProvider(1);
        ai.settings()->setOpenAIModel(u"test-model"_qs);
        ai.settings()->setOpenAIBaseURL(server.url(u"/v1"_qs).toString());
        return ai;
    }

    // A timeout is recorded as a failure but does not end the calling test, so the expectations
    // after it still run.
    static void waitForTheTest(AISettingsView &ai)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !ai.testRunning(); }, 30000));
    }

    // The directory must stay declared before the preferences, whose constructor asks it for a
    // path.
    QTemporaryDir dir;
    UserDefaults defaults;
    InMemorySecretStore secrets;
    LocalHTTPServer server;
    QNetworkAccessManager network;

private:
    // Declared from the bottom of the stack up, so that destruction in reverse order takes the
    // view first and the settings last.
    std::unique_ptr<AISettings> m_settings;
    std::unique_ptr<AIService> m_service;
    std::unique_ptr<AISettingsView> m_view;
};

TEST_F(AISettingsViewTest, TheProviderDecidesWhichFieldsShow)
{
    AISettingsView &ai = view(secrets);
    QSignalSpy changed(&ai, &AISettingsView::providerChanged);
    EXPECT_EQ(ai.providers(), (QStringList { u"Anthropic"_qs, u"OpenAI-compatible"_qs }));
    EXPECT_EQ(ai.providerIndex(), 0);
    EXPECT_FALSE(ai.showsBaseURL());
    ai.chooseProvider(1);
    EXPECT_EQ(ai.providerIndex(), 1);
    EXPECT_TRUE(ai.showsBaseURL());
    EXPECT_EQ(ai.settings()->provider(), AISettings::Provider::openAICompatible);
    // An index outside the list is ignored: the choice stays at 1 and no signal is sent, which is
    // why the count below is one for two calls.
    ai.chooseProvider(7);
    EXPECT_EQ(ai.providerIndex(), 1);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(AISettingsViewTest, SaveKeyTrimsStoresAndEmptiesTheField)
{
    AISettingsView &ai = view(secrets);
    ai.setKeyInput(u" \t "_qs);
    EXPECT_FALSE(ai.canSaveKey());
    // Calling the save directly, past the disabled state, must store nothing either.
    ai.saveKey();
    EXPECT_FALSE(ai.hasAPIKey());
    ai.setKeyInput(u"  sk-live-1 \t"_qs);
    EXPECT_TRUE(ai.canSaveKey());
    // Attached after the blank attempt, so the count covers the real save alone.
    QSignalSpy saved(&ai, &AISettingsView::hasAPIKeyChanged);
    ai.saveKey();
    EXPECT_TRUE(ai.hasAPIKey());
    EXPECT_EQ(saved.count(), 1);
    EXPECT_EQ(secrets.string(u"aiAPIKey"_qs), u"sk-live-1"_qs);
    EXPECT_EQ(ai.keyInput(), QString());
    EXPECT_EQ(ai.keyProblem(), QString());
    EXPECT_EQ(ai.savedKeyText(), u"Saved in your keyring"_qs);
}

TEST_F(AISettingsViewTest, AKeyTheKeyringDidNotTakeIsNotShownAsSaved)
{
    RefusingSecretStore refusing;
    AISettingsView &ai = view(refusing);
    ai.setKeyInput(u"sk-live-1"_qs);
    // The result is read with no wait, so the test relies on the save being finished when the call
    // returns, as it is over these stores.
    ai.saveKey();
    EXPECT_FALSE(ai.hasAPIKey());
    EXPECT_EQ(ai.keyProblem(), u"Couldn't save the key in your keyring."_qs);
    EXPECT_EQ(ai.keyInput(), u"sk-live-1"_qs) << "what was typed is kept for another try";

    // A key it keeps holding is still there after a removal that did not reach it.
    refusing.held.insert(u"aiAPIKey"_qs, u"old"_qs);
    // From here on `ai` refers to a destroyed view.
    AISettingsView &again = view(refusing);
    again.removeKey();
    EXPECT_TRUE(again.hasAPIKey());
    EXPECT_EQ(again.keyProblem(), u"Couldn't remove the key from your keyring."_qs);
}

TEST_F(AISettingsViewTest, AKeyWithControlCharactersIsRefused)
{
    AISettingsView &ai = view(secrets);
    // The line break is inside the key, where trimming does not reach it. The key travels in a
    // request header, and a line break there would begin another header.
    ai.setKeyInput(u"sk-1\nX-Other: 2"_qs);
    ai.saveKey();
    EXPECT_FALSE(ai.hasAPIKey());
    EXPECT_FALSE(secrets.contains(u"aiAPIKey"_qs));
    EXPECT_EQ(ai.keyProblem(), u"The key holds control characters, so it wasn't saved."_qs);
    // A good key saved next must clear the earlier complaint.
    ai.setKeyInput(u"sk-1"_qs);
    ai.saveKey();
    EXPECT_EQ(ai.keyProblem(), QString());
}

TEST_F(AISettingsViewTest, TheFootnoteNamesTheAppOnlyWhenTheProxyIsUsed)
{
    EXPECT_EQ(view(secrets).footnote(),
        u"Your key stays in your keyring, and requests go straight to the provider."_qs);
    const FixedCredentials source;
    EXPECT_EQ(view(secrets, AIMode::proxyWithBYOK, &source).footnote(),
        u"Optional. With your own key, requests go straight to the provider instead of through Pennyloft's service."_qs);
}

struct ReplyCase {
    const char *name;
    QByteArray body;
    QString line;
};

void PrintTo(const ReplyCase &row, std::ostream *out)
{
    *out << row.name;
}

class ConnectionTestReply : public AISettingsViewTest, public ::testing::WithParamInterface<ReplyCase>
{
};

TEST_P(ConnectionTestReply, ShowsWhatTheModelSaid)
{
    // The answer is in place before the test starts, so each case differs only in the body that
    // the server sends.
    server.setReply("/v1/chat/completions", { 200, GetParam().body, "text/event-stream" });
    AISettingsView &ai = connected();
    QSignalSpy changed(&ai, &AISettingsView::testChanged);
    ai.runTest();
    EXPECT_TRUE(ai.testRunning());
    EXPECT_EQ(ai.testTitle(), u"Testing…"_qs);
    ai.runTest(); // pressed again while running: nothing
    waitForTheTest(ai);
    EXPECT_EQ(ai.testState(), TestState::succeeded);
    EXPECT_EQ(ai.testLine(), GetParam().line);
    EXPECT_EQ(ai.testTitle(), u"Test Connection"_qs);
    EXPECT_EQ(server.requests().size(), 1);
    // One signal for the start and one for the end. The second press adds neither a signal nor a
    // request.
    EXPECT_EQ(changed.count(), 2);
}

const QByteArray long200 = QByteArray("0123456789").repeated(20);

// White space is trimmed before the length is cut. In TrimmedThenCut the reply opens with a line
// break and a blank, so cutting first would leave 78 digits instead of 80. A reply with nothing
// left after trimming still counts as a success, only without the quoted part.
INSTANTIATE_TEST_SUITE_P(Replies, ConnectionTestReply,
    ::testing::Values(ReplyCase { "OK", reply("OK"), u"Connected. The model replied: OK"_qs },
        ReplyCase { "OnlyWhiteSpace", reply("  \\n "), u"Connected."_qs },
        ReplyCase { "TrimmedThenCut", reply("\\n " + long200),
            u"Connected. The model replied: "_qs + QString::fromLatin1(long200.left(80)) },
        ReplyCase { "DoneWithoutText", "data: [DONE]\n\n", u"Connected."_qs }),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(AISettingsViewTest, AFailedTestShowsTheErrorSentenceAndRemoveKeyClearsASuccess)
{
    AISettingsView &ai = view(secrets);
    ai.runTest();
    waitForTheTest(ai);
    EXPECT_EQ(ai.testState(), TestState::failed);
    EXPECT_FALSE(ai.testSucceeded());
    EXPECT_EQ(ai.testLine(), u"AI isn't set up yet. Add an API key in Settings."_qs);

    // The provider's own "nope" is not shown: a 401 has a fixed sentence that tells the user where
    // to look.
    server.setReply("/v1/chat/completions", { 401, R"({"error":{"message":"nope"}})" });
    AISettingsView &rejected = connected();
    rejected.runTest();
    waitForTheTest(rejected);
    EXPECT_EQ(rejected.testLine(), u"The API key was rejected. Check it in Settings."_qs);

    // The same view is run again, so a success must also replace the failure left by the previous
    // run.
    server.setReply("/v1/chat/completions", { 200, reply("OK"), "text/event-stream" });
    rejected.runTest();
    waitForTheTest(rejected);
    EXPECT_TRUE(rejected.testSucceeded());
    rejected.removeKey();
    EXPECT_FALSE(rejected.hasAPIKey());
    EXPECT_EQ(rejected.testState(), TestState::idle);
    EXPECT_EQ(rejected.testLine(), QString());
}

TEST_F(AISettingsViewTest, RemoveKeyDuringATestStopsItQuietly)
{
    server.setReply("/v1/chat/completions", { 200, {}, "text/event-stream", true });
    AISettingsView &ai = connected();
    QSignalSpy received(&server, &LocalHTTPServer::requestReceived);
    ai.runTest();
    // Waiting until the request has reached the server makes sure the key is removed in the middle
    // of a test and not before anything was sent.
    ASSERT_TRUE(received.wait(30000));
    ai.removeKey();
    EXPECT_EQ(ai.testState(), TestState::idle);
    // Runs the event loop a little longer, so that a late answer from the stopped request would
    // show up as a changed state.
    QTest::qWait(50);
    EXPECT_EQ(ai.testState(), TestState::idle);
}

} // namespace
