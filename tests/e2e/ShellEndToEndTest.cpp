/*
 * Starts the built app as a process of its own and checks it from outside, by its exit code, its
 * output, its windows, its preferences and its SQLite store. The first test starts the executable
 * directly in environments made by hand; the others go through a DesktopSession. Preferences or a
 * store file that a test needs are put in place before launch(). From there a test acts, then
 * waits for a log line, a window or a settled picture, because the app answers in its own time.
 * Steps within a test build on each other: each click or key counts on the panel being shown or
 * hidden as the step before left it.
 */
#include "AppProcess.h"
#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonValue>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Windows are looked up by this title, so it has to match the panel's window title exactly.
const QString panelTitle = QStringLiteral("Pennyloft");
const QString screenshots = QStringLiteral(PENNYLOFT_SCREENSHOT_DIR);

// Counts over a connection of its own, while the app may have the same file open. Any failure
// gives -1: no file yet, no table yet, or a database that is busy. Callers that poll for 43 can
// therefore start before the store exists and simply try again.
int categoryCount(const QString &storeFile)
{
    sqlite3 *db = nullptr;
    int count = -1;
    // Read-only and without the create flag, so polling before the app has made its store fails
    // instead of leaving an empty file in its place.
    if (sqlite3_open_v2(storeFile.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM CategoryRecord", -1, &statement, nullptr)
                == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW) {
            count = sqlite3_column_int(statement, 0);
        }
        // After a failed prepare the statement is still null, which sqlite3_finalize accepts as a
        // no-op.
        sqlite3_finalize(statement);
    }
    // Outside the if because sqlite3_open_v2 usually hands out a connection even when it fails,
    // and that one has to be closed too.
    sqlite3_close(db);
    return count;
}

// A display number no X server here has taken: no socket, no lock.
QString silentDisplay()
{
    // Both files are checked because either one marks a number as taken. If /tmp/.X4711-lock
    // exists, the answer is ":4712", provided that number has neither a lock nor a socket.
    for (int number = 4711;; ++number) {
        const QString n = QString::number(number);
        if (!QFile::exists(u"/tmp/.X11-unix/X"_qs + n) && !QFile::exists(u"/tmp/.X"_qs + n + u"-lock"_qs))
            return u':' + n;
    }
}

// The help and the version need no display: they answer on a machine without one (over ssh, in a build).
// Anything else says what is wrong instead of Qt's advice to reinstall the application: with no DISPLAY, a
// Wayland display alone, or a DISPLAY that does not answer.
TEST(ShellWithoutADisplay, HelpAndVersionAnswerAndAnythingElseSaysWhy)
{
    // Shared by all the runs of this test as their home, data, config and runtime folder.
    QTemporaryDir home;
    // A copy of the real environment with only the display variables taken out, so that whatever
    // else the executable needs from it, such as library paths, is still there.
    QProcessEnvironment withoutDisplay = QProcessEnvironment::systemEnvironment();
    for (const char *name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE" })
        withoutDisplay.remove(QString::fromLatin1(name));
    // No running app of the user's own is asked to show its panel.
    for (const char *name : { "HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR" })
        withoutDisplay.insert(QString::fromLatin1(name), home.path());
    // XDG_RUNTIME_DIR is the empty temporary folder here, so the name wayland-0 leads to no
    // socket: the variables claim a Wayland session that nothing serves.
    QProcessEnvironment waylandOnly = withoutDisplay;
    waylandOnly.insert(u"WAYLAND_DISPLAY"_qs, u"wayland-0"_qs);
    waylandOnly.insert(u"XDG_SESSION_TYPE"_qs, u"wayland"_qs);
    QProcessEnvironment silent = withoutDisplay;
    // Kept in a variable because the last case expects the error message to name this very
    // display.
    const QString display = silentDisplay();
    silent.insert(u"DISPLAY"_qs, display);

    struct Answer {
        int exitCode;
        QString output;
        QString error;
    };
    // One complete run: start, wait for the end, collect the exit code and both streams. The
    // checks are EXPECT because a failing ASSERT returns without a value, which a lambda returning
    // an Answer can't do. An app that outlasts patientMs is killed when the QProcess goes out of
    // scope.
    const auto run = [&](const QStringList &arguments, const QProcessEnvironment &environment) {
        QProcess app;
        app.setProcessEnvironment(environment);
        app.start(QStringLiteral(PENNYLOFT_EXECUTABLE), arguments);
        EXPECT_TRUE(app.waitForFinished(patientMs)) << arguments.join(u' ').toStdString();
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << arguments.join(u' ').toStdString();
        return Answer { app.exitCode(), QString::fromUtf8(app.readAllStandardOutput()),
            QString::fromUtf8(app.readAllStandardError()) };
    };
    const Answer help = run({ QStringLiteral("--help") }, withoutDisplay);
    EXPECT_EQ(help.exitCode, 0) << help.error.toStdString();
    EXPECT_TRUE(help.output.contains(QStringLiteral("--quick-add"))) << help.output.toStdString();
    EXPECT_TRUE(help.output.contains(QStringLiteral("Open the panel on a new expense.")))
        << help.output.toStdString();
    const Answer version = run({ QStringLiteral("--version") }, withoutDisplay);
    EXPECT_EQ(version.exitCode, 0) << version.error.toStdString();
    // Compared whole, line break included, so one extra line on the standard output fails here.
    EXPECT_EQ(version.output, QStringLiteral("Pennyloft 0.1.0 (1)\n"));

    // Exit code 2 goes with an argument the app doesn't know, 1 with a display it can't use. The
    // unknown options are tried in all three environments and give 2 in each, so the arguments
    // have to be judged before the display is. The environments are held by reference and must
    // outlive the table.
    const struct {
        const char *where;
        const QProcessEnvironment &environment;
        QStringList arguments;
        int exitCode;
        QStringList said;
    } cases[] = {
        { "no display", withoutDisplay, { QStringLiteral("--quick-ad") }, 2,
            { QStringLiteral("Pennyloft: Unknown option 'quick-ad'."), QStringLiteral("Usage: "),
                QStringLiteral("Open the panel on a new expense.") } },
        { "no display", withoutDisplay, { QStringLiteral("--quick-add"), QStringLiteral("-x") }, 2,
            { QStringLiteral("Unknown option 'x'."), QStringLiteral("Usage: ") } },
        { "no display", withoutDisplay, {}, 1,
            { QStringLiteral("Pennyloft: no display to show the panel on: DISPLAY is not set\n") } },
        { "no display", withoutDisplay, { QStringLiteral("--quick-add") }, 1,
            { QStringLiteral("no display to show the panel on") } },
        { "a Wayland display alone", waylandOnly, { QStringLiteral("--bogus") }, 2,
            { QStringLiteral("Pennyloft: Unknown option 'bogus'."), QStringLiteral("Usage: ") } },
        { "a Wayland display alone", waylandOnly, {}, 1,
            { QStringLiteral("Pennyloft: no display to show the panel on: DISPLAY is not set\n") } },
        { "a display that does not answer", silent, { QStringLiteral("--bogus") }, 2,
            { QStringLiteral("Pennyloft: Unknown option 'bogus'."), QStringLiteral("Usage: ") } },
        { "a display that does not answer", silent, { QStringLiteral("--quick-add") }, 1,
            { u"Pennyloft: no display to show the panel on: the display "_qs + display
                + u" can't be reached\n"_qs } },
    };
    for (const auto &c : cases) {
        // Names the case in a failure, for example "no display: --quick-add -x".
        const std::string name = c.where + QString(u": "_qs + c.arguments.join(u' ')).toStdString();
        const Answer answer = run(c.arguments, c.environment);
        EXPECT_EQ(answer.exitCode, c.exitCode) << name << ": " << answer.error.toStdString();
        // Each text only has to occur somewhere in the error output; a case that expects a whole
        // line includes its line break.
        for (const QString &text : c.said)
            EXPECT_TRUE(answer.error.contains(text)) << name << ": " << answer.error.toStdString();
        // The word comes from the message Qt prints when no platform plugin can start, so finding
        // it would mean that Qt gave up before the app could explain itself.
        EXPECT_FALSE(answer.error.contains(QStringLiteral("Reinstalling"))) << name;
        EXPECT_TRUE(answer.output.isEmpty()) << name << ": " << answer.output.toStdString();
    }
    EXPECT_TRUE(QDir(home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty())
        << "nothing is made without a display";
}

using ShellEndToEnd = DesktopTest;

// The panel goes through shown, hidden, shown, hidden and shown again, by tray click, shortcut and
// second launch in turn. A step added in between must leave it as the next one expects: a tray
// click on a hidden panel shows it instead of hiding it.
TEST_F(ShellEndToEnd, TrayPanelShortcutAndSecondLaunch)
{
    DesktopSession session;
    ASSERT_TRUE(session.trayRuns());
    // Written before the launch, so that the welcome card doesn't open and take the focus from the
    // panel.
    ASSERT_TRUE(session.writePreferences({ { QStringLiteral("hasCompletedOnboarding"), true } }));
    session.launch();
    ASSERT_TRUE(session.waitForOutput(QStringLiteral("Pennyloft 0.1.0 (1) launched")))
        << session.errorOutput().toStdString();

    // The store opens on a thread of its own while the app starts: the defaults are saved soon after.
    const QString store = session.dataHome() + QStringLiteral("/com.fennic.pennyloft/Pennyloft.store");
    // 43 is the 34 expense and 9 income categories that EditorChoosersTest counts.
    EXPECT_TRUE(QTest::qWaitFor([&] { return categoryCount(store) == 43; }, patientMs))
        << "the default categories are saved; " << categoryCount(store) << " are";

    const std::optional<QRect> icon = session.waitForTrayIcon();
    ASSERT_TRUE(icon) << "the tray icon appears\n"
                      << session.errorOutput().toStdString() << session.windowTree().toStdString();
    ASSERT_TRUE(session.clickTrayIcon()) << session.errorOutput().toStdString();
    ASSERT_TRUE(session.waitForWindow(panelTitle, true)) << "a click shows the panel\n"
                                                         << session.errorOutput().toStdString();
    const QRect panel = *session.visibleWindow(panelTitle);
    EXPECT_EQ(panel.size(), QSize(332, 600));
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. An icon at y 0 with a
    // height of 24 has its bottom at 23, so the panel starts at 30, leaving 6 free rows.
    EXPECT_EQ(panel.top(), icon->bottom() + 1 + 6)
        << "just under the icon at " << icon->y() << "+" << icon->height();
    // QRect::right() is the last column inside as well: with a width of 332 the panel may start at
    // x 1101 at most, since 1101 + 331 is 1432.
    EXPECT_LE(panel.right(), 1440 - 8);
    // Kept as the picture to compare with: after the switch to light, the wait below ends only
    // once the panel looks different from this one.
    const auto dark = DesktopSession::settledImage(panel);
    ASSERT_TRUE(dark) << "the panel draws itself";
    DesktopSession::screenshot(screenshots + QStringLiteral("/panel-dark.png"));

    // The appearance button switches to light at once.
    ASSERT_TRUE(session.clickItem({ u"appearanceButton"_qs }));
    // Compared with a JSON false instead of tested for being unset, so a preference that has not
    // been written yet doesn't pass for one switched off.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return session.preferences().value(QStringLiteral("darkMode")) == QJsonValue(false); },
        patientMs));
    ASSERT_TRUE(DesktopSession::settledImage(panel, *dark)) << "the panel turns light";
    DesktopSession::screenshot(screenshots + QStringLiteral("/panel-light.png"));

    ASSERT_TRUE(session.clickTrayIcon());
    ASSERT_TRUE(session.waitForWindow(panelTitle, false)) << "a second click hides it";

    // Taken before the keys are sent, so that only output from here on counts. A mark taken
    // afterwards could miss a quick answer, and no mark at all would let a line from an earlier
    // step match.
    qsizetype mark = session.outputMark();
    DesktopSession::keys(QStringLiteral("shift+alt+e"));
    ASSERT_TRUE(session.waitForWindow(panelTitle, true)) << "the shortcut shows it";
    EXPECT_TRUE(session.waitForOutputSince(mark, QStringLiteral("Posted PennyloftQuickAddExpense")));
    ASSERT_TRUE(session.waitForOutputSince(mark, QStringLiteral("Route editor")));

    // A click while the panel is still coming up is lost: the new expense shows first.
    ASSERT_TRUE(DesktopSession::settledImage(panel));
    ASSERT_TRUE(session.clickTrayIcon()) << session.errorOutput().toStdString();
    ASSERT_TRUE(session.waitForWindow(panelTitle, false)) << "a click hides it again";

    // A second launch hands over and leaves at once; the running one shows its panel and says when it is
    // drawn.
    const qsizetype hidden = session.outputMark();
    // runAgain() gives the exit code of the second process; the window and the log line checked
    // next belong to the first.
    EXPECT_EQ(session.runAgain({}), 0);
    EXPECT_TRUE(session.waitForWindow(panelTitle, true));
    EXPECT_TRUE(session.waitForOutputSince(hidden, QStringLiteral("Panel drawn")));

    // The panel is still up from the launch before, so this covers a quick add that arrives while
    // it is shown.
    const qsizetype before = session.outputMark();
    EXPECT_EQ(session.runAgain({ QStringLiteral("--quick-add") }), 0);
    ASSERT_TRUE(session.waitForOutputSince(before, QStringLiteral("Posted PennyloftQuickAddExpense")));
    // Cut only after the quick-add line has arrived, so a line posted before it is in the text
    // too.
    const QString after = session.errorOutput().mid(before);
    const auto shown = after.indexOf(QStringLiteral("Posted PennyloftPanelShown"));
    const auto quickAdd = after.indexOf(QStringLiteral("Posted PennyloftQuickAddExpense"));
    // indexOf() gives -1 for a missing line. With the panel line missing and the other at 40, the
    // order check below would pass on its own, so this one has to go with it.
    EXPECT_GE(shown, 0);
    EXPECT_GT(quickAdd, shown) << "the panel is shown first, then the new expense is asked for";
}

// The desktop entry's "New expense" at a first start: the panel stays on the new expense, and the welcome
// card, which would take the focus and so hide the panel, opens once the panel is put away.
TEST_F(ShellEndToEnd, AFirstStartOnANewExpenseKeepsThePanelAndWelcomesAfterIt)
{
    const QString welcomeTitle = QStringLiteral("Welcome to Pennyloft");
    DesktopSession session;
    ASSERT_TRUE(session.trayRuns());
    // No preferences are written first: without hasCompletedOnboarding the app takes this for a
    // first start.
    session.launch({ QStringLiteral("--quick-add") });
    ASSERT_TRUE(session.waitForOutput(QStringLiteral("Route editor"))) << session.errorOutput().toStdString();
    // Either outcome ends the wait. If the welcome card does open, the checks below fail at once
    // and show what happened, instead of this wait running to its limit.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return session.errorOutput().contains(QStringLiteral("onboarding waits"))
                || session.visibleWindow(welcomeTitle);
        },
        patientMs))
        << session.errorOutput().toStdString();
    EXPECT_TRUE(session.errorOutput().contains(
        QStringLiteral("The panel is shown: onboarding waits until it is put away")))
        << session.errorOutput().toStdString();
    EXPECT_FALSE(session.visibleWindow(welcomeTitle).has_value()) << session.windowTree().toStdString();
    const std::optional<QRect> panel = session.visibleWindow(panelTitle);
    ASSERT_TRUE(panel) << session.errorOutput().toStdString() << session.windowTree().toStdString();
    // The editor before anything is typed, for the comparison after typing.
    const std::optional<QImage> editor = DesktopSession::settledImage(*panel);
    ASSERT_TRUE(editor);

    // The keys go to the new expense.
    ASSERT_TRUE(session.waitForFocus({ u"amountField"_qs }));
    // Sent only once the amount field has the focus, since the keys go to whatever holds it at
    // that moment.
    DesktopSession::type(QStringLiteral("12.50"));
    ASSERT_TRUE(DesktopSession::settledImage(*panel, *editor)) << "the amount is typed into the panel";
    DesktopSession::screenshot(screenshots + QStringLiteral("/first-start-new-expense.png"));
    EXPECT_TRUE(session.visibleWindow(panelTitle).has_value());
    EXPECT_FALSE(session.errorOutput().contains(QStringLiteral("The panel lost the focus")))
        << session.errorOutput().toStdString();

    // Putting the panel away is what the postponed onboarding waits for, so the card may open only
    // from here on.
    ASSERT_TRUE(session.clickTrayIcon()) << session.errorOutput().toStdString();
    ASSERT_TRUE(session.waitForWindow(panelTitle, false));
    ASSERT_TRUE(session.waitForWindow(welcomeTitle, true))
        << "the welcome card opens once the panel is away\n"
        << session.errorOutput().toStdString();
    DesktopSession::screenshot(screenshots + QStringLiteral("/first-start-welcome-after-panel.png"));
}

TEST_F(ShellEndToEnd, WithoutATrayThePanelIsAWindowAndClosingItKeepsTheAppRunning)
{
    DesktopSession session(false);
    ASSERT_TRUE(session.writePreferences({ { QStringLiteral("hasCompletedOnboarding"), true } }));
    QProcess &app = session.launch();
    // Asks for the window's id because closing it below needs one, and no tray icon is there to be
    // waited for or clicked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session.windowIds(panelTitle).isEmpty(); }, patientMs))
        << session.errorOutput().toStdString() << DesktopSession::windowTree().toStdString();
    // Asked as a window manager would ask, until the window has answered: a request sent before the window
    // listens for it is lost. Each time of the window shown then, as a window manager knows it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Looked up anew on every pass. An empty list means the window is already gone, which
            // counts as closed and also keeps first() from being called on an empty list.
            const QStringList ids = session.windowIds(panelTitle);
            if (ids.isEmpty())
                return true;
            DesktopSession::requestClose(ids.first());
            // Gives each request one second to work before the outer wait sends the next, until
            // patientMs is used up.
            return session.waitForWindow(panelTitle, false, 1000);
        },
        patientMs))
        << DesktopSession::windowTree().toStdString();

    // Only a running app can take the second launch's hand-over: one that had quit would leave the second
    // running in its place.
    EXPECT_EQ(session.runAgain({}), 0) << "closing a window never quits";
    EXPECT_TRUE(session.waitForWindow(panelTitle, true)) << "a launch brings the window back";
    // Refers to the process launched first, so the window that came back was not bought with a
    // restart.
    EXPECT_EQ(app.state(), QProcess::Running);
}

// The session's SIGTERM at logout (or a kill) quits as the tray menu's Quit does: the store is closed, so
// nothing is left beside it, and the app ends of its own accord.
TEST_F(ShellEndToEnd, SIGTERMQuitsAsTheTrayMenuDoes)
{
    DesktopSession session;
    ASSERT_TRUE(session.writePreferences({ { QStringLiteral("hasCompletedOnboarding"), true } }));
    QProcess &app = session.launch();
    ASSERT_TRUE(session.waitForOutput(QStringLiteral("launched"))) << session.errorOutput().toStdString();
    const QString store = session.storeFile();
    ASSERT_TRUE(QTest::qWaitFor([&] { return categoryCount(store) == 43; }, patientMs));
    // Checked while the app runs so that its absence later means something: a store that never had
    // a -wal file would pass the checks after the quit as well.
    ASSERT_TRUE(QFile::exists(store + QStringLiteral("-wal"))) << "the store is open";

    // On Unix QProcess::terminate() sends SIGTERM.
    app.terminate();
    ASSERT_TRUE(app.waitForFinished(patientMs));
    // A process ended by the signal itself would be reported as CrashExit; NormalExit shows that
    // the app handled it and returned from its own main.
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
    EXPECT_TRUE(session.errorOutput().contains(QStringLiteral("SIGTERM received: quitting")))
        << session.errorOutput().toStdString();
    // SQLite removes both side files when the last connection closes in good order, so a leftover
    // would mean that the store was not closed.
    EXPECT_FALSE(QFile::exists(store + QStringLiteral("-wal")));
    EXPECT_FALSE(QFile::exists(store + QStringLiteral("-shm")));
    // Comes after the checks for the side files, because opening the store to count can create
    // them again. With the -wal file gone, the 43 rows have to be in the main file.
    EXPECT_EQ(categoryCount(store), 43);
}

TEST_F(ShellEndToEnd, UnderATestRunnerNothingStarts)
{
    DesktopSession session;
    // Set before launch(), as a process gets its environment when it starts.
    session.setEnvironment(QStringLiteral("XCTestSession"), QStringLiteral("1"));
    QProcess &app = session.launch();
    ASSERT_TRUE(session.waitForOutput(QStringLiteral("Running under a test runner: nothing starts")))
        << session.errorOutput().toStdString();
    // The app stays up without doing anything, so there is no later event to wait for: what must
    // not be there is checked once, right after the log line.
    EXPECT_EQ(app.state(), QProcess::Running);
    EXPECT_FALSE(session.errorOutput().contains(QStringLiteral("launched")));
    EXPECT_FALSE(session.trayIconGeometry().has_value());
    EXPECT_FALSE(session.visibleWindow(panelTitle).has_value());
}

} // namespace

namespace {

TEST_F(ShellEndToEnd, AnUnopenableDataFileIsLeftAloneAndTheAppRunsInMemory)
{
    DesktopSession session;
    ASSERT_TRUE(session.trayRuns());
    ASSERT_TRUE(session.writePreferences({ { QStringLiteral("hasCompletedOnboarding"), true } }));
    const QString folder = session.dataHome() + QStringLiteral("/com.fennic.pennyloft");
    // The app has not run in this session yet, so the test makes the folder for the file itself.
    QDir().mkpath(folder);
    const QByteArray garbage = "not a database, only text\n";
    QFile store(folder + QStringLiteral("/Pennyloft.store"));
    ASSERT_TRUE(store.open(QIODevice::WriteOnly));
    store.write(garbage);
    // Closing flushes what QFile has buffered; the app must find the complete text when it starts.
    store.close();

    session.launch();
    ASSERT_TRUE(session.waitForOutput(QStringLiteral("launched"))) << session.errorOutput().toStdString();
    // The store opens on a thread of its own while the app starts: the refusal may come after the launch.
    EXPECT_TRUE(session.waitForOutput(QStringLiteral("Can't open the data file")));
    // The panel has to open and draw although no data file could be used.
    ASSERT_TRUE(session.clickTrayIcon()) << session.errorOutput().toStdString();
    ASSERT_TRUE(session.waitForWindow(panelTitle, true));
    ASSERT_TRUE(DesktopSession::settledImage(*session.visibleWindow(panelTitle)));
    DesktopSession::screenshot(screenshots + QStringLiteral("/panel-unopenable-store.png"));

    // Compares the bytes on disk after the app has run on them, so a repaired, replaced or emptied
    // file would show.
    ASSERT_TRUE(store.open(QIODevice::ReadOnly));
    EXPECT_EQ(store.readAll(), garbage) << "the file is never written";
}

} // namespace
