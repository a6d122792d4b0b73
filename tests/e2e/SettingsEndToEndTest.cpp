#include "AppProcess.h"
#include "LocalHTTPServer.h"
#include "QtPrinters.h"

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

namespace {

const QString panelTitle = QStringLiteral("Pennyloft");
const QString onboardingTitle = QStringLiteral("Welcome to Pennyloft");
const QString settingsTitle = QStringLiteral("Pennyloft Settings");
const QString screenshots = QStringLiteral(PENNYLOFT_SCREENSHOT_DIR);

// Inside the Settings window on its AI tab (OpenAI-compatible: provider, base URL, model; then the key
// group; then the test group): the test's result line.
const QRect testResult(20, 360, 440, 40);

void quit(QProcess &app)
{
    app.terminate();
    ASSERT_TRUE(app.waitForFinished(patientMs));
}

// Waits until the visible window titled `title` has drawn itself and settled, and when `before` is given,
// shows something else than it did then.
bool waitUntilDrawn(const DesktopSession &session, const QString &title, const QImage &before = {})
{
    // A window may still take its size after it is shown: settled means settled at the size it has now.
    return QTest::qWaitFor(
        [&] {
            const auto frame = session.visibleWindow(title);
            return frame && DesktopSession::settledImage(*frame, before)
                && session.visibleWindow(title) == frame;
        },
        patientMs);
}

// What the visible window titled `title` shows now.
QImage grabWindow(const DesktopSession &session, const QString &title)
{
    const auto frame = session.visibleWindow(title);
    return frame ? DesktopSession::grab(*frame) : QImage();
}

QImage windowImage(const QRect &frame)
{
    const QString file = QDir::temp().filePath(QStringLiteral("pennyloft-settings-e2e-look.png"));
    DesktopSession::screenshot(file);
    const QImage image = QImage(file).copy(frame);
    QFile::remove(file);
    return image;
}

// How far left of the window's centre the tab bar is drawn: the tabs stand centred, and the selected
// first tab's fill starts 70 px left of the centre with two tabs, 106 px with three.
int tabBarReach(const QRect &frame)
{
    const QImage image = windowImage(frame);
    const int y = 6 + 25;
    const QColor background = image.pixelColor(2, y);
    for (int x = 0; x < image.width() / 2; ++x) {
        const QColor pixel = image.pixelColor(x, y);
        if (std::abs(pixel.red() - background.red()) + std::abs(pixel.green() - background.green())
                + std::abs(pixel.blue() - background.blue())
            > 12)
            return image.width() / 2 - x;
    }
    return 0;
}

// How many pixels of `area` are clearly green (the connection test's success line and its check).
int greenPixels(const QRect &frame, const QRect &area)
{
    const QImage image = windowImage(frame).copy(area);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.green() > 120 && pixel.green() > pixel.red() + 50 && pixel.green() > pixel.blue() + 40)
                ++count;
        }
    }
    return count;
}

// The key the application keeps in the run's keyring, if any.
QString storedKey()
{
    QProcess lookup;
    lookup.start(QStringLiteral("secret-tool"),
        { QStringLiteral("lookup"), QStringLiteral("service"), QStringLiteral("com.fennic.pennyloft.secrets"),
            QStringLiteral("account"), QStringLiteral("aiAPIKey") });
    lookup.waitForFinished(10000);
    return QString::fromUtf8(lookup.readAllStandardOutput());
}

void clearStoredKey()
{
    QProcess::execute(QStringLiteral("secret-tool"),
        { QStringLiteral("clear"), QStringLiteral("service"), QStringLiteral("com.fennic.pennyloft.secrets"),
            QStringLiteral("account"), QStringLiteral("aiAPIKey") });
}

class SettingsEndToEnd : public testing::Test
{
protected:
    // The X server resets when its last client leaves, and refuses connections while it does: between two
    // sessions the next tray host would find no display. One connection held for the whole suite prevents it.
    static void SetUpTestSuite()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            return;
        // A reset may be under way right now.
        (void)QTest::qWaitFor(
            [] {
                if (s_keepAlive)
                    xcb_disconnect(s_keepAlive);
                s_keepAlive = xcb_connect(nullptr, nullptr);
                return xcb_connection_has_error(s_keepAlive) == 0;
            },
            patientMs);
    }
    static void TearDownTestSuite()
    {
        if (s_keepAlive)
            xcb_disconnect(s_keepAlive);
        s_keepAlive = nullptr;
    }
    static inline xcb_connection_t *s_keepAlive = nullptr;

    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs an X display";
    }

    // Shows the panel with a click on the tray icon, unless it is shown, and waits until it has drawn itself.
    static void openPanel(DesktopSession &session)
    {
        if (!session.visibleWindow(panelTitle)) {
            ASSERT_TRUE(session.clickTrayIcon()) << session.errorOutput().toStdString();
        }
        ASSERT_TRUE(session.waitForWindow(panelTitle, true)) << session.errorOutput().toStdString();
        ASSERT_TRUE(waitUntilDrawn(session, panelTitle));
    }
};

TEST_F(SettingsEndToEnd, OnboardingOpensOnTheFirstLaunchOnlyAndFinishIsKept)
{
    DesktopSession session;
    ASSERT_TRUE(session.trayRuns());
    QProcess &first = session.launch();
    ASSERT_TRUE(session.waitForOutput(QStringLiteral("launched"))) << session.errorOutput().toStdString();
    ASSERT_TRUE(session.waitForWindow(onboardingTitle, true))
        << session.errorOutput().toStdString() << DesktopSession::windowTree().toStdString();
    const QRect window = *session.visibleWindow(onboardingTitle);
    EXPECT_EQ(window.size(), QSize(500, 588));

    const QStringList steps { QStringLiteral("welcome"), QStringLiteral("try-it"), QStringLiteral("finish") };
    QImage previous;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        // Each step fades in over the one before.
        ASSERT_TRUE(waitUntilDrawn(session, onboardingTitle, previous)) << steps.at(i).toStdString();
        previous = grabWindow(session, onboardingTitle);
        DesktopSession::screenshot(
            screenshots + QStringLiteral("/onboarding-") + steps.at(i) + QStringLiteral(".png"));
        EXPECT_FALSE(session.preferences().value(QStringLiteral("hasCompletedOnboarding")).toBool());
        // Return presses Continue, and Finish on the last step.
        DesktopSession::click(window.topLeft() + QPoint(250, 20)); // the background, for the keyboard
        DesktopSession::keys(QStringLiteral("Return"));
    }
    ASSERT_TRUE(session.waitForWindow(onboardingTitle, false)) << "Finish closes the window";
    EXPECT_TRUE(session.preferences().value(QStringLiteral("hasCompletedOnboarding")).toBool());
    EXPECT_EQ(first.state(), QProcess::Running);
    quit(first);

    session.launch();
    ASSERT_TRUE(session.waitForOutput(QStringLiteral("Onboarding completed before: not shown")))
        << session.errorOutput().toStdString();
    EXPECT_FALSE(session.visibleWindow(onboardingTitle).has_value()) << "the next launch does not open it";
}

TEST_F(SettingsEndToEnd, SettingsOpensFromThePanelOnGeneralInBothAppearances)
{
    for (const bool dark : { true, false }) {
        const QString appearance = dark ? QStringLiteral("dark") : QStringLiteral("light");
        DesktopSession session;
        ASSERT_TRUE(session.trayRuns());
        ASSERT_TRUE(session.writePreferences(
            { { QStringLiteral("hasCompletedOnboarding"), true }, { QStringLiteral("darkMode"), dark } }));
        QProcess &app = session.launch();
        ASSERT_TRUE(session.waitForOutput(QStringLiteral("launched"))) << session.errorOutput().toStdString();

        // Ctrl+, in the panel.
        openPanel(session);
        DesktopSession::keys(QStringLiteral("ctrl+comma"));
        ASSERT_TRUE(session.waitForWindow(settingsTitle, true)) << session.errorOutput().toStdString();
        ASSERT_TRUE(waitUntilDrawn(session, settingsTitle));
        QRect settings = *session.visibleWindow(settingsTitle);
        EXPECT_EQ(settings.width(), 480);
        const int generalHeight = settings.height();
        DesktopSession::screenshot(
            screenshots + QStringLiteral("/settings-general-") + appearance + QStringLiteral(".png"));

        const QImage generalTab = DesktopSession::grab(settings);
        ASSERT_TRUE(session.clickItem({ u"tab-About"_qs, {}, 0, settingsTitle }));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return session.visibleWindow(settingsTitle)->height() != generalHeight; }, patientMs))
            << "the About tab has its own height";
        // The window takes its new size before it draws the tab.
        ASSERT_TRUE(DesktopSession::settledImage(settings, generalTab));
        ASSERT_TRUE(waitUntilDrawn(session, settingsTitle));
        DesktopSession::screenshot(
            screenshots + QStringLiteral("/settings-about-") + appearance + QStringLiteral(".png"));

        // The panel's settings button brings the open window back to General.
        openPanel(session);
        ASSERT_TRUE(session.clickItem({ u"settingsButton"_qs }));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const auto shown = session.visibleWindow(settingsTitle);
                return shown && shown->height() == generalHeight;
            },
            patientMs))
            << "back on General";

        if (dark) {
            // The multi-currency switch asks first; Escape cancels and stores nothing.
            ASSERT_TRUE(waitUntilDrawn(session, settingsTitle));
            settings = *session.visibleWindow(settingsTitle);
            const QImage general = DesktopSession::grab(settings);
            ASSERT_TRUE(session.clickItem({ u"multiCurrency"_qs, {}, 0, settingsTitle }));
            ASSERT_TRUE(waitUntilDrawn(session, settingsTitle, general)) << "the confirmation opens";
            DesktopSession::screenshot(screenshots + QStringLiteral("/settings-confirmation-dark.png"));
            const QImage asking = DesktopSession::grab(settings);
            DesktopSession::keys(QStringLiteral("Escape"));
            ASSERT_TRUE(waitUntilDrawn(session, settingsTitle, asking)) << "Escape closes the confirmation";
            EXPECT_FALSE(session.preferences().value(QStringLiteral("multiCurrencyEnabled")).toBool());
            EXPECT_FALSE(session.preferences().contains(QStringLiteral("multiCurrencyAcknowledged")));

            // Ctrl+0 in the Settings window shows the panel.
            DesktopSession::click(settings.topLeft() + QPoint(20, settings.height() - 8));
            DesktopSession::keys(QStringLiteral("ctrl+0"));
            EXPECT_TRUE(session.waitForWindow(panelTitle, true)) << "Ctrl+0 shows the panel";
        }
        EXPECT_EQ(app.state(), QProcess::Running);
    }
}

TEST_F(SettingsEndToEnd, BuiltWithTheAILayerOffTheSettingsWindowHasNoAITab)
{
    if (QStringLiteral(PENNYLOFT_AI_MODE) != u"off" && QStringLiteral(PENNYLOFT_AI_MODE) != u"proxy")
        GTEST_SKIP() << "this build allows the user's own key";
    DesktopSession session;
    ASSERT_TRUE(session.trayRuns());
    ASSERT_TRUE(session.writePreferences({ { QStringLiteral("hasCompletedOnboarding"), true } }));
    session.launch();
    ASSERT_TRUE(session.waitForOutput(QStringLiteral("launched"))) << session.errorOutput().toStdString();
    openPanel(session);
    DesktopSession::keys(QStringLiteral("ctrl+comma"));
    ASSERT_TRUE(session.waitForWindow(settingsTitle, true)) << session.errorOutput().toStdString();
    ASSERT_TRUE(waitUntilDrawn(session, settingsTitle));
    const int reach = tabBarReach(*session.visibleWindow(settingsTitle));
    EXPECT_GT(reach, 60);
    EXPECT_LT(reach, 88) << "two tabs: General and About";
}

TEST_F(SettingsEndToEnd, WithTheOwnKeyAllowedTheAITabSavesAKeyAndTestsTheConnection)
{
    const QString key = QStringLiteral("sk-e2e-4d1f");
    clearStoredKey();
    for (const bool dark : { true, false }) {
        const QString appearance = dark ? QStringLiteral("dark") : QStringLiteral("light");
        LocalHTTPServer server;
        server.setReply("/v1/chat/completions",
            { 200, "data: {\"choices\":[{\"delta\":{\"content\":\"OK\"}}]}\n\ndata: [DONE]\n\n",
                "text/event-stream" });
        DesktopSession session;
        session.setExecutable(QStringLiteral(PENNYLOFT_BYOK_EXECUTABLE));
        ASSERT_TRUE(session.trayRuns());
        ASSERT_TRUE(session.writePreferences(
            { { QStringLiteral("hasCompletedOnboarding"), true }, { QStringLiteral("darkMode"), dark },
                { QStringLiteral("aiProvider"), QStringLiteral("openAICompatible") },
                { QStringLiteral("aiOpenAIModel"), QStringLiteral("test-model") },
                { QStringLiteral("aiOpenAIBaseURL"), server.url(QStringLiteral("/v1")).toString() } }));
        QProcess &app = session.launch();
        ASSERT_TRUE(session.waitForOutput(QStringLiteral("launched"))) << session.errorOutput().toStdString();

        openPanel(session);
        DesktopSession::keys(QStringLiteral("ctrl+comma"));
        ASSERT_TRUE(session.waitForWindow(settingsTitle, true)) << session.errorOutput().toStdString();
        ASSERT_TRUE(waitUntilDrawn(session, settingsTitle));
        QRect settings = *session.visibleWindow(settingsTitle);
        EXPECT_GT(tabBarReach(settings), 88) << "three tabs: General, AI and About";
        const int generalHeight = settings.height();

        const QImage general = grabWindow(session, settingsTitle);
        ASSERT_TRUE(session.clickItem({ u"tab-AI"_qs, {}, 0, settingsTitle }));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return session.visibleWindow(settingsTitle)->height() != generalHeight; }, patientMs))
            << "the AI tab has its own height";
        ASSERT_TRUE(waitUntilDrawn(session, settingsTitle, general));
        settings = *session.visibleWindow(settingsTitle);
        DesktopSession::screenshot(
            screenshots + QStringLiteral("/settings-ai-") + appearance + QStringLiteral(".png"));

        // The key typed into the masked field and saved with Return reaches the keyring.
        const ItemQuery keyField { u"keyField"_qs, {}, 0, settingsTitle };
        ASSERT_TRUE(session.clickItem(keyField));
        ASSERT_TRUE(session.waitForFocus(keyField));
        DesktopSession::type(key);
        const QImage typed = grabWindow(session, settingsTitle);
        DesktopSession::keys(QStringLiteral("Return"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return storedKey() == key; }, patientMs))
            << "the key is in the keyring";
        ASSERT_TRUE(waitUntilDrawn(session, settingsTitle, typed));
        settings = *session.visibleWindow(settingsTitle);
        DesktopSession::screenshot(
            screenshots + QStringLiteral("/settings-ai-saved-") + appearance + QStringLiteral(".png"));

        // Test Connection asks the local server with the key and says what the model replied.
        ASSERT_TRUE(session.clickItem({ u"testConnection"_qs, {}, 0, settingsTitle }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !server.requests().isEmpty(); }, patientMs))
            << session.errorOutput().toStdString();
        EXPECT_EQ(server.requests().first().header("Authorization"), "Bearer " + key.toUtf8());
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                settings = *session.visibleWindow(settingsTitle);
                return greenPixels(settings, testResult) > 40;
            },
            patientMs))
            << "a green success line";
        ASSERT_TRUE(waitUntilDrawn(session, settingsTitle));
        DesktopSession::screenshot(
            screenshots + QStringLiteral("/settings-ai-connected-") + appearance + QStringLiteral(".png"));
        EXPECT_FALSE(session.errorOutput().contains(key)) << "the key never reaches the log";

        // Remove Key takes it out of the keyring again.
        ASSERT_TRUE(session.clickItem({ u"removeKey"_qs, {}, 0, settingsTitle }));
        EXPECT_TRUE(QTest::qWaitFor([&] { return storedKey().isEmpty(); }, patientMs))
            << "the key is removed";
        EXPECT_EQ(app.state(), QProcess::Running);
        quit(app);
        clearStoredKey();
    }
}

} // namespace
