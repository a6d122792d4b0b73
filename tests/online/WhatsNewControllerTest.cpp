/*
 * Opens the What's New window on canned replies from a local server and checks what it shows, when
 * it stays away, and how it is replaced or dropped. A test sets the reply for /releases.json,
 * makes a controller and calls showAndWait, which starts the request and runs the event loop until
 * the controller says the window is shown; after that the items can be read by name. The last
 * tests press real keys in both online windows and listen on the shared WindowCommands.
 */
#include "WhatsNewController.h"
#include "FeedbackWindowController.h"
#include "LocalHTTPServer.h"
#include "LoopbackHTTPClient.h"
#include "OnlineTestSupport.h"
#include "Patience.h"
#include "PreferencesStore.h"
#include "QtPrinters.h"
#include "QuickItems.h"
#include "UserDefaults.h"
#include "WindowCommands.h"

#include <QPointer>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

// These stay outside the unnamed namespace because the macro refers to functions that the plugins
// define.
Q_IMPORT_QML_PLUGIN(Pennyloft_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_OnlinePlugin)

namespace {

// All three name linux, so the platform filter keeps them all, and the newest is the version that
// configForSite gives by default.
const QByteArray threeReleases = R"({"releases": [
    {"version": "1.2.0", "date": "June 2025", "platforms": ["linux"],
     "items": [{"tag": "new", "text": "Budgets carry over."}, {"tag": "fixed", "text": "A crash on export."}]},
    {"version": "1.1.0", "date": "May 2025", "platforms": ["linux"], "items": [{"text": "Faster search."}]},
    {"version": "1.0.0", "date": "April 2025", "platforms": ["linux", "mac"], "items": [{"text": "First."}]}]})";

class WhatsNewControllerTest : public ::testing::Test
{
protected:
    // No controller is made here: the tests first set the last seen version, the reply or the site
    // host.
    WhatsNewControllerTest()
        : defaults(dir.filePath(u"preferences.json"_qs))
        , preferences(defaults)
    { }

    std::unique_ptr<WhatsNewController> makeController(const QString &siteHost)
    {
        return std::make_unique<WhatsNewController>(configForSite(siteHost), preferences, http, engine);
    }

    // Runs `request` and waits for the window it shows.
    QQuickWindow *showAndWait(WhatsNewController &controller, void (WhatsNewController::*request)())
    {
        // wait() counts just the signals that arrive while it runs. The controller must therefore
        // emit shown from the event loop, not from inside the request, even when it has no site to
        // ask.
        QSignalSpy shown(&controller, &WhatsNewController::shown);
        (controller.*request)();
        if (!shown.wait(patientMs))
            ADD_FAILURE() << "no window within 10 s";
        // After a time-out this may be null or a window from an earlier call, so the failure added
        // above is what marks the test as failed.
        return controller.window();
    }

    static QString text(QQuickWindow *window, const QString &name)
    {
        QQuickItem *item = itemNamed(window, name);
        // A missing item reads as an empty text, so the caller's comparison fails instead of the
        // test crashing.
        return item ? item->property("text").toString() : QString();
    }

    // Built from top to bottom: the directory must exist before the preferences file in it is
    // named. Controllers are local to the tests and so are destroyed before all of these.
    QTemporaryDir dir;
    UserDefaults defaults;
    PreferencesStore preferences;
    LocalHTTPServer server;
    LoopbackHTTPClient http;
    QQmlEngine engine;
};

TEST_F(WhatsNewControllerTest, AtLaunchAfterAnUpdateTheOneReleaseShowsWithoutItsHeading)
{
    preferences.setLastSeenVersion(u"1.1.0"_qs);
    server.setReply("/releases.json", { 200, threeReleases });
    const auto controller = makeController(siteHostOf(server));
    QQuickWindow *window = showAndWait(*controller, &WhatsNewController::presentIfUpdated);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->title(), u"What's New"_qs);
    EXPECT_EQ(window->size(), QSize(460, 440));
    EXPECT_EQ(text(window, u"heading"_qs), u"What's New in Pennyloft 1.2.0"_qs);
    // The file holds three releases, but the one for the running version is all that is shown.
    ASSERT_EQ(itemsNamed(window, u"release"_qs).size(), 1);
    // The item exists but is hidden, since the window's own heading already names the version.
    EXPECT_FALSE(isShown(itemNamed(window, u"releaseHeading"_qs)));
    EXPECT_FALSE(isShown(itemNamed(window, u"emptyMessage"_qs)));
    QStringList items;
    for (QQuickItem *item : itemsNamed(window, u"itemText"_qs))
        items.append(item->property("text").toString());
    EXPECT_EQ(items, (QStringList { u"Budgets carry over."_qs, u"A crash on export."_qs }));
    // Network text is never read as markup.
    EXPECT_EQ(itemNamed(window, u"itemText"_qs)->property("textFormat").toInt(), 0 /* Text.PlainText */);
}

TEST_F(WhatsNewControllerTest, AtLaunchWithoutAChangeNothingOpens)
{
    // The same version as the running one, so there is no update to present.
    preferences.setLastSeenVersion(u"1.2.0"_qs);
    server.setReply("/releases.json", { 200, threeReleases });
    const auto controller = makeController(siteHostOf(server));
    QSignalSpy shown(controller.get(), &WhatsNewController::shown);
    controller->presentIfUpdated();
    // A signal that should not come can't be waited for to the end; half a second gives a wrong
    // one the time to appear.
    EXPECT_FALSE(shown.wait(500));
    EXPECT_EQ(controller->window(), nullptr);
    // The versions are compared before anything is fetched, so an ordinary launch makes no
    // request.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(WhatsNewControllerTest, FromTheMenuEveryReleaseStartsWithItsVersionAndDate)
{
    server.setReply("/releases.json", { 200, threeReleases });
    const auto controller = makeController(siteHostOf(server));
    QQuickWindow *window = showAndWait(*controller, &WhatsNewController::showAll);
    ASSERT_NE(window, nullptr);
    // With several releases listed the heading names no version; the releases carry their own
    // headings instead.
    EXPECT_EQ(text(window, u"heading"_qs), u"What's New in Pennyloft"_qs);
    const QList<QQuickItem *> headings = itemsNamed(window, u"releaseHeading"_qs);
    ASSERT_EQ(headings.size(), 3);
    for (QQuickItem *heading : headings)
        EXPECT_TRUE(isShown(heading));
    EXPECT_TRUE(isShown(itemNamed(window, u"openInBrowser"_qs)));
}

TEST_F(WhatsNewControllerTest, AFailedFetchShowsTheFailureAndStillOffersThePage)
{
    server.setReply("/releases.json", { 503, "down" });
    const auto controller = makeController(siteHostOf(server));
    QQuickWindow *window = showAndWait(*controller, &WhatsNewController::showAll);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(isShown(itemNamed(window, u"emptyMessage"_qs)));
    EXPECT_EQ(
        text(window, u"emptyMessage"_qs), u"Couldn't load the release notes. Check your connection."_qs);
    // The page in the browser is still worth offering, because the site is known even though the
    // fetch failed.
    EXPECT_TRUE(isShown(itemNamed(window, u"openInBrowser"_qs)));
}

TEST_F(WhatsNewControllerTest, AnOversizedReplyCountsAsAFailedFetch)
{
    // Well-formed notes padded past the cap are not read at all.
    QByteArray padded = threeReleases;
    // Spaces after the closing brace are valid JSON, so the padded notes would still decode. With
    // 1,048,576 of them added to the notes the reply is over 1 MiB, and its length is the sole
    // reason to reject it.
    padded.append(QByteArray(1024 * 1024, ' '));
    server.setReply("/releases.json", { 200, padded });
    const auto controller = makeController(siteHostOf(server));
    QQuickWindow *window = showAndWait(*controller, &WhatsNewController::showAll);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(
        text(window, u"emptyMessage"_qs), u"Couldn't load the release notes. Check your connection."_qs);
}

TEST_F(WhatsNewControllerTest, NoReleaseForThisPlatformAndNoSiteHaveTheirOwnSentences)
{
    // The release has no platforms and so gets the default mac and ios. The fetch succeeds and the
    // filter leaves nothing, which must not read as a connection failure.
    server.setReply(
        "/releases.json", { 200, R"({"releases": [{"version": "1", "date": "d", "items": []}]})" });
    const auto listed = makeController(siteHostOf(server));
    QQuickWindow *window = showAndWait(*listed, &WhatsNewController::showAll);
    EXPECT_EQ(text(window, u"emptyMessage"_qs), u"No release notes yet."_qs);

    // Without a host there is no page to open either, so the browser button is hidden along with
    // the failed fetch.
    const auto unconfigured = makeController(QString());
    window = showAndWait(*unconfigured, &WhatsNewController::showAll);
    EXPECT_EQ(
        text(window, u"emptyMessage"_qs), u"Couldn't load the release notes. Check your connection."_qs);
    EXPECT_FALSE(isShown(itemNamed(window, u"openInBrowser"_qs)));
}

TEST_F(WhatsNewControllerTest, EachShowReplacesTheWindowAndDoneClosesIt)
{
    server.setReply("/releases.json", { 200, threeReleases });
    const auto controller = makeController(siteHostOf(server));
    // The second show deletes the first window, and a QPointer turns null then instead of
    // dangling.
    QPointer<QQuickWindow> first = showAndWait(*controller, &WhatsNewController::showAll);
    QPointer<QQuickWindow> second = showAndWait(*controller, &WhatsNewController::showAll);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, patientMs));

    // The title bar's close hides the window; the controller keeps it until the next show.
    second->close();
    EXPECT_FALSE(second->isVisible());
    // Unlike Done, closing from the title bar leaves the window with the controller.
    EXPECT_EQ(controller->window(), second);

    QPointer<QQuickWindow> third = showAndWait(*controller, &WhatsNewController::showAll);
    ASSERT_NE(third, nullptr);
    QMetaObject::invokeMethod(itemNamed(third, u"done"_qs), "clicked");
    // Done makes the controller forget the window at once; the object itself may go a little
    // later, as the next wait allows.
    EXPECT_EQ(controller->window(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return third.isNull(); }, patientMs));
}

TEST_F(WhatsNewControllerTest, ReturnPressesDone)
{
    server.setReply("/releases.json", { 200, threeReleases });
    const auto controller = makeController(siteHostOf(server));
    QPointer<QQuickWindow> window = showAndWait(*controller, &WhatsNewController::showAll);
    ASSERT_NE(window, nullptr);
    // Key presses need a window that is really on screen, so the test waits for that before it
    // asks for the focus.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->requestActivate();
    // The key goes to the window, not to the button, so this checks that Return finds Done by
    // itself.
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_EQ(controller->window(), nullptr);
}

} // namespace

namespace {

// Ctrl+, and Ctrl+0 reach the root state from these windows too, as from every window of the app. Other
// tests' windows on the same display may take the focus for a moment, so each key is pressed until it
// arrives.
void expectAppShortcuts(QQuickWindow *window)
{
    // A failed assertion returns from this helper alone; the check for null keeps a window that
    // never opened from being used below.
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const auto arrives = [window](Qt::Key key, void (WindowCommands::*signal)()) {
        // A fresh spy for each key, so that a signal from the key before can't count.
        // WindowCommands is a single shared object, so its signals arrive whichever window sent
        // them.
        QSignalSpy spy(&WindowCommands::instance(), signal);
        return QTest::qWaitFor(
            [&] {
                // Each round asks for the focus again and waits up to a second for it; the key is
                // pressed just when the window is active. Rounds repeat for up to 20 s in all, and
                // a key may be pressed more than once, hence the test for more than zero.
                window->requestActivate();
                if (QTest::qWaitForWindowActive(window, 1000))
                    QTest::keyClick(window, key, Qt::ControlModifier);
                return spy.count() > 0;
            },
            20000);
    };
    EXPECT_TRUE(arrives(Qt::Key_Comma, &WindowCommands::settingsRequested));
    EXPECT_TRUE(arrives(Qt::Key_0, &WindowCommands::panelRequested));
}

TEST_F(WhatsNewControllerTest, CtrlCommaAndCtrlZeroWorkHereToo)
{
    server.setReply("/releases.json", { 200, threeReleases });
    const auto controller = makeController(siteHostOf(server));
    // The controller is a local of this test, so the window stays alive until both keys have been
    // tried.
    expectAppShortcuts(showAndWait(*controller, &WhatsNewController::showAll));
}

TEST(FeedbackWindowShortcuts, CtrlCommaAndCtrlZeroWorkHereToo)
{
    // No fixture and no server: this test never sends the form. The host ends in .invalid, a name
    // reserved never to resolve, so it can't lead to a real site.
    QQmlEngine engine;
    LoopbackHTTPClient http;
    FeedbackWindowController controller(
        configForSite(u"example.invalid"_qs), http, [] { return FeedbackDiagnostics::StoreFileSummary {}; },
        engine);
    controller.show();
    expectAppShortcuts(controller.window());
}

} // namespace
