#include "AIService.h"
#include "AISettingsView.h"
#include "LocalHTTPServer.h"
#include "QtPrinters.h"
#include "SecretServiceStore.h"
#include "UserDefaults.h"

#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString service = u"com.fennic.pennyloft.test.ai-keyring"_qs;
const QString key = u"sk-keyring-7f3a9c"_qs;

// Everything the application logs while the test runs.
QStringList logged;

void keep(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    logged << QString::fromUtf8(context.category ? context.category : "") + u' ' + message;
}

// With the run's real keyring, or with one that takes nothing (none on the bus, or a locked one).
class AIKeyringTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        logged.clear();
        m_previous = qInstallMessageHandler(keep);
        SecretServiceStore(service).remove(u"aiAPIKey"_qs);
    }
    void TearDown() override
    {
        SecretServiceStore(service).remove(u"aiAPIKey"_qs);
        qInstallMessageHandler(m_previous);
        for (const QString &line : std::as_const(logged)) {
            EXPECT_FALSE(line.contains(key)) << line.toStdString();
            EXPECT_FALSE(line.contains(u"chat/completions"_qs)) << line.toStdString();
            EXPECT_FALSE(line.contains(u"Reply with the single word"_qs)) << line.toStdString();
        }
    }

    static bool keyringUnusable() { return qEnvironmentVariable("PENNYLOFT_TEST_KEYRING") == u"unusable"; }

    QTemporaryDir dir;
    LocalHTTPServer server;
    QNetworkAccessManager network;
    // The application's pieces over the keyring, the tab's state last.
    UserDefaults defaults { dir.filePath(u"preferences.json"_qs) };
    SecretServiceStore store { service };
    AISettings settings { defaults, store };
    AIService ai { AIMode::byok, AppConfig(), settings, nullptr, &network };
    AISettingsView view { ai };

private:
    QtMessageHandler m_previous = nullptr;
};

TEST_F(AIKeyringTest, TheKeyIsSavedReadBackUsedAndRemoved)
{
    if (keyringUnusable())
        GTEST_SKIP() << "this run's keyring takes nothing";
    settings.setProvider(AISettings::Provider::openAICompatible);
    settings.setOpenAIModel(u"m"_qs);
    settings.setOpenAIBaseURL(server.url(u"/v1"_qs).toString());

    view.setKeyInput(u"  "_qs + key + u"\n"_qs);
    view.saveKey();
    EXPECT_TRUE(view.hasAPIKey());
    EXPECT_EQ(view.keyProblem(), QString());
    EXPECT_EQ(SecretServiceStore(service).string(u"aiAPIKey"_qs), key);
    // A later launch finds it without unlocking anything.
    EXPECT_TRUE(AISettings(defaults, store).hasAPIKey());

    server.setReply("/v1/chat/completions",
        { 200, "data: {\"choices\":[{\"delta\":{\"content\":\"OK\"}}]}\n\ndata: [DONE]\n\n",
            "text/event-stream" });
    view.runTest();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.testRunning(); }, 30000));
    EXPECT_EQ(view.testLine(), u"Connected. The model replied: OK"_qs);
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().header("Authorization"), "Bearer " + key.toUtf8());

    view.removeKey();
    EXPECT_FALSE(view.hasAPIKey());
    EXPECT_EQ(view.keyProblem(), QString());
    EXPECT_EQ(SecretServiceStore(service).string(u"aiAPIKey"_qs), std::nullopt);
    EXPECT_FALSE(AISettings(defaults, store).hasAPIKey());
}

TEST_F(AIKeyringTest, AKeyTheKeyringDidNotTakeIsNotShownAsSaved)
{
    if (!keyringUnusable())
        GTEST_SKIP() << "this run has a keyring";
    view.setKeyInput(key);
    view.saveKey();
    EXPECT_FALSE(view.hasAPIKey());
    EXPECT_FALSE(settings.hasAPIKey());
    EXPECT_EQ(view.keyProblem(), u"Couldn't save the key in your keyring."_qs);
    EXPECT_EQ(view.keyInput(), key);

    view.runTest();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.testRunning(); }, 30000));
    EXPECT_EQ(view.testLine(), u"AI isn't set up yet. Add an API key in Settings."_qs);
    EXPECT_TRUE(server.requests().isEmpty());
}

} // namespace
