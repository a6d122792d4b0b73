#include "AIService.h"
#include "AISettingsView.h"
#include "LocalHTTPServer.h"
#include "Patience.h"
#include "QtPrinters.h"
#include "SecretServiceStore.h"
#include "UserDefaults.h"

#include <QNetworkAccessManager>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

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

    // Save Key, and the wait for the keyring's answer.
    void save()
    {
        view.saveKey();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view.keyBusy(); }, patientMs));
    }

    // "unusable": none on the bus; "locked": a locked one whose unlock prompt fails, there being no display
    // for it; "prompt": a locked one whose unlock prompt comes up on the display; none: the run's own
    // keyring.
    static QString keyring() { return qEnvironmentVariable("PENNYLOFT_TEST_KEYRING"); }
    static bool keyringUnusable() { return keyring() == u"unusable" || keyring() == u"locked"; }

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
    if (!keyring().isEmpty())
        GTEST_SKIP() << "this run's keyring is not an open one";
    settings.setProvider(AISettings::Provider::openAICompatible);
    settings.setOpenAIModel(u"m"_qs);
    settings.setOpenAIBaseURL(server.url(u"/v1"_qs).toString());

    view.setKeyInput(u"  "_qs + key + u"\n"_qs);
    save();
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.keyBusy(); }, patientMs));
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
    save();
    EXPECT_FALSE(view.hasAPIKey());
    EXPECT_FALSE(settings.hasAPIKey());
    EXPECT_EQ(view.keyProblem(), u"Couldn't save the key in your keyring."_qs);
    EXPECT_EQ(view.keyInput(), key);

    view.runTest();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.testRunning(); }, 30000));
    EXPECT_EQ(view.testLine(), u"AI isn't set up yet. Add an API key in Settings."_qs);
    EXPECT_TRUE(server.requests().isEmpty());
}

// The run's locked keyring, holding a key saved before it was locked.
class LockedKeyringTest : public AIKeyringTest
{
protected:
    void SetUp() override
    {
        AIKeyringTest::SetUp();
        if (keyring() != u"prompt" && keyring() != u"locked")
            GTEST_SKIP() << "needs a locked keyring";
        lockedSettings.setProvider(AISettings::Provider::openAICompatible);
        lockedSettings.setOpenAIModel(u"m"_qs);
        lockedSettings.setOpenAIBaseURL(server.url(u"/v1"_qs).toString());
        server.setReply("/v1/chat/completions",
            { 200, "data: {\"choices\":[{\"delta\":{\"content\":\"OK\"}}]}\n\ndata: [DONE]\n\n",
                "text/event-stream" });
    }

    static QString run(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        process.start(program, arguments);
        process.waitForFinished(patientMs);
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    // Locks the login keyring again, as the desktop does after a while.
    static void lock()
    {
        run(u"gdbus"_qs,
            { u"call"_qs, u"--session"_qs, u"--timeout"_qs, u"10"_qs, u"--dest"_qs,
                u"org.freedesktop.secrets"_qs, u"--object-path"_qs, u"/org/freedesktop/secrets"_qs,
                u"--method"_qs, u"org.freedesktop.Secret.Service.Lock"_qs,
                u"['/org/freedesktop/secrets/collection/login']"_qs });
        ASSERT_EQ(SecretServiceStore(lockedService).presence(u"aiAPIKey"_qs), SecretStore::Presence::locked);
    }

    static bool hasPrompt() { return keyring() == u"prompt"; }

    // Waits for the desktop's unlock prompt and types the keyring's password into it, as a person would,
    // until the prompt goes.
    static bool answerPrompt()
    {
        return atPrompt([](const QString &window) {
            run(u"xdotool"_qs, { u"key"_qs, u"--window"_qs, window, u"ctrl+a"_qs });
            run(u"xdotool"_qs, { u"type"_qs, u"--window"_qs, window, u"locked"_qs });
            closeWith(u"Return"_qs);
        });
    }

    // Cancels the unlock prompt, as a person who does not want to unlock the keyring would.
    static bool dismissPrompt()
    {
        return atPrompt([](const QString &) { closeWith(u"Escape"_qs); });
    }

    // The key that closes the prompt goes to it as the focused window: sent to the prompt by name, xdotool
    // lost the window on the press and never released the key, which then repeated into every later test's
    // window.
    static void closeWith(const QString &keyName) { run(u"xdotool"_qs, { u"key"_qs, keyName }); }

    // Waits for the desktop's unlock prompt and does `act` to it until the prompt goes. The test's own event
    // loop runs meanwhile.
    static bool atPrompt(const std::function<void(const QString &window)> &act)
    {
        QString window;
        const bool shown = QTest::qWaitFor(
            [&] {
                window = run(
                    u"xdotool"_qs, { u"search"_qs, u"--onlyvisible"_qs, u"--class"_qs, u"gcr-prompter"_qs })
                             .section(u'\n', 0, 0);
                return !window.isEmpty();
            },
            patientMs);
        if (!shown)
            return false;
        return QTest::qWaitFor(
            [&] {
                run(u"xdotool"_qs, { u"windowfocus"_qs, u"--sync"_qs, window });
                act(window);
                return QTest::qWaitFor(
                    [&] {
                        return run(u"xdotool"_qs,
                            { u"search"_qs, u"--onlyvisible"_qs, u"--class"_qs, u"gcr-prompter"_qs })
                            .isEmpty();
                    },
                    3000);
            },
            patientMs);
    }

    static inline const QString lockedService = u"com.fennic.pennyloft.test.ai-keyring-locked"_qs;

    // The application's pieces over the key saved before the keyring was locked.
    SecretServiceStore lockedStore { lockedService };
    AISettings lockedSettings { defaults, lockedStore };
    AIService lockedAI { AIMode::byok, AppConfig(), lockedSettings, nullptr, &network };
    AISettingsView lockedView { lockedAI };
};

TEST_F(LockedKeyringTest, AKeySavedBeforeTheKeyringLockedReadsAsLockedAndItsFirstUseOffersTheUnlock)
{
    if (!hasPrompt())
        GTEST_SKIP() << "needs a locked keyring whose prompt can be answered";
    EXPECT_TRUE(lockedView.hasAPIKey());
    EXPECT_TRUE(lockedSettings.apiKeyLocked());
    EXPECT_EQ(lockedView.savedKeyText(), u"Saved in your locked keyring"_qs);

    lockedView.runTest();
    ASSERT_TRUE(answerPrompt()) << "the test brings up the unlock prompt";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !lockedView.testRunning(); }, patientMs));
    EXPECT_EQ(lockedView.testLine(), u"Connected. The model replied: OK"_qs);
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().header("Authorization"), "Bearer sk-locked-5d2e");
    EXPECT_TRUE(lockedView.hasAPIKey());
    EXPECT_FALSE(lockedSettings.apiKeyLocked());
    EXPECT_EQ(lockedView.savedKeyText(), u"Saved in your keyring"_qs);
}

TEST_F(LockedKeyringTest, SaveKeyWaitsForThePersonAtTheUnlockPrompt)
{
    if (!hasPrompt())
        GTEST_SKIP() << "needs a locked keyring whose prompt can be answered";
    lock();
    view.setKeyInput(key);
    view.saveKey();
    EXPECT_TRUE(view.keyBusy());
    ASSERT_TRUE(answerPrompt()) << "Save Key brings up the unlock prompt";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.keyBusy(); }, patientMs));
    EXPECT_EQ(view.keyProblem(), QString());
    EXPECT_TRUE(view.hasAPIKey());
    EXPECT_EQ(view.keyInput(), QString());
    EXPECT_EQ(SecretServiceStore(service).string(u"aiAPIKey"_qs), key);

    // Remove Key on a locked keyring: the same prompt, and then the key is gone.
    lock();
    view.removeKey();
    ASSERT_TRUE(answerPrompt()) << "Remove Key brings up the unlock prompt";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.keyBusy(); }, patientMs));
    EXPECT_EQ(view.keyProblem(), QString());
    EXPECT_FALSE(view.hasAPIKey());
    EXPECT_EQ(SecretServiceStore(service).presence(u"aiAPIKey"_qs), SecretStore::Presence::none);
}

// The unlock prompt dismissed, or failed for want of a display: the key is still saved, so the answer names
// the lock rather than asking for a key.
TEST_F(LockedKeyringTest, AKeyBehindAKeyringThatStaysLockedIsNotAskedForAgain)
{
    lock();
    lockedView.runTest();
    if (hasPrompt()) {
        ASSERT_TRUE(dismissPrompt()) << "the test brings up the unlock prompt";
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !lockedView.testRunning(); }, patientMs));
    EXPECT_EQ(lockedView.testLine(), u"Your keyring is locked. Unlock it to use your saved key."_qs);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(lockedView.hasAPIKey());
    EXPECT_EQ(lockedView.savedKeyText(), u"Saved in your locked keyring"_qs);
    EXPECT_EQ(SecretServiceStore(lockedService).presence(u"aiAPIKey"_qs), SecretStore::Presence::locked);
}

} // namespace
