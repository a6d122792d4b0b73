#include "AccountRecord.h"
#include "AppProcess.h"
#include "LedgerSeed.h"
#include "QtPrinters.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString panelTitle = QStringLiteral("Pennyloft");
const QString screenshots = QStringLiteral(PENNYLOFT_SCREENSHOT_DIR);

// One account with a coffee this morning, before the first launch.
void seedLedger(const DesktopSession &session)
{
    ExpenseStore store(seededStoreOptions(session));
    AccountRecord *checking = store.addAccount(QStringLiteral("Checking"), amount("1250"), std::nullopt);
    ASSERT_TRUE(checking);
    const QDateTime morning = store.calendar().startOfDay(QDateTime::currentDateTimeUtc()).addSecs(60);
    ASSERT_TRUE(store.addTransaction(QStringLiteral("Coffee"), amount("3.50"), TransactionKind::expense, {},
        morning, nullptr, checking, nullptr, nullptr));
}

// One SQL value of the store file as text, e.g. "SELECT count(*) FROM AccountRecord".
QString stored(const DesktopSession &session, const char *sql)
{
    return storedRows(session, sql).join(QLatin1Char(','));
}

bool waitForStored(const DesktopSession &session, const char *sql, const QString &expected)
{
    return QTest::qWaitFor([&] { return stored(session, sql) == expected; }, 20000);
}

// Saves the panel once it shows something else than `before` (when given) and has settled.
void shoot(const QRect &panel, const QString &name, const QImage &before = {})
{
    const auto image = DesktopSession::settledImage(panel, before);
    ASSERT_TRUE(image) << name.toStdString();
    ASSERT_TRUE(image->save(screenshots + QLatin1Char('/') + name));
}

// Does `act`, then saves the panel once it shows the outcome and has settled.
void shootAfter(const QRect &panel, const QString &name, const std::function<void()> &act)
{
    const QImage before = DesktopSession::grab(panel);
    act();
    shoot(panel, name, before);
}

// Back to the calendar and into the screen again, its page at the top and the keyboard on Back.
void reopen(const QRect &panel)
{
    QImage before = DesktopSession::grab(panel);
    DesktopSession::click(at(panel, 30, 17));
    ASSERT_TRUE(DesktopSession::settledImage(panel, before));
    before = DesktopSession::grab(panel);
    DesktopSession::click(headerButton(panel, 0));
    ASSERT_TRUE(DesktopSession::settledImage(panel, before));
}

// One pixel of the screen as it is now.
QColor pixelAt(const QPoint &point)
{
    const QString path = screenshots + QStringLiteral("/screen-manage-probe.png");
    DesktopSession::screenshot(path);
    const QColor color = QImage(path).pixelColor(point);
    QFile::remove(path);
    return color;
}

bool isBlue(const QColor &color)
{
    return color.blue() > 170 && color.red() < 120;
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

using ManageEndToEnd = DesktopTest;

TEST_F(ManageEndToEnd, AccountsPeopleCategoriesAndTheDataBlockInTheRealPanel)
{
    DesktopSession session;
    ASSERT_TRUE(session.trayRuns());
    ASSERT_TRUE(session.writePreferences({ { QStringLiteral("hasCompletedOnboarding"), true } }));
    seedLedger(session);
    const std::optional<QRect> shown = session.openPanel();
    ASSERT_TRUE(shown) << session.errorOutput().toStdString();
    const QRect panel = *shown;
    shoot(panel, QStringLiteral("manage-calendar.png"));

    // From the calendar to the screen: the month header's rightmost icon.
    shootAfter(
        panel, QStringLiteral("manage-dark.png"), [&] { DesktopSession::click(headerButton(panel, 0)); });
    shootAfter(panel, QStringLiteral("manage-light.png"), [&] {
        DesktopSession::click(footerButton(panel, 2));
        // Away from the footer, so that no tooltip covers the shots.
        DesktopSession::movePointer(at(panel, 160, 300));
    });

    // The recurring rules and the budgets stand between the people and the categories: one page down from
    // Back, where the screen opened, brings the categories up.
    shootAfter(panel, QStringLiteral("manage-categories-light.png"),
        [&] { DesktopSession::keys(QStringLiteral("Next")); });

    // Bottom to top, so that nothing added moves what comes next. A category, deleted with two presses.
    DesktopSession::click(at(panel, 80, 137));
    DesktopSession::type(QStringLiteral("Aardvark"));
    DesktopSession::click(at(panel, 291, 137));
    ASSERT_TRUE(
        waitForStored(session, "SELECT count(*) FROM CategoryRecord WHERE name = 'Aardvark'", u"1"_qs));
    shootAfter(panel, QStringLiteral("manage-category-armed.png"),
        [&] { DesktopSession::click(at(panel, 289, 172)); });
    EXPECT_EQ(stored(session, "SELECT count(*) FROM CategoryRecord WHERE name = 'Aardvark'"), u"1"_qs);
    DesktopSession::click(at(panel, 284, 172));
    ASSERT_TRUE(
        waitForStored(session, "SELECT count(*) FROM CategoryRecord WHERE name = 'Aardvark'", u"0"_qs));
    // Back to the calendar and in again: the page is at its top. (A page key from the category's name field
    // would keep the field in sight.)
    ASSERT_NO_FATAL_FAILURE(reopen(panel));

    // The edit form in place of the account's row, its Save in blue; Cancel brings the row back. Opening it
    // again is harmless, so a click the busy panel missed is repeated.
    const QPoint save = at(panel, 270, 143);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            DesktopSession::click(at(panel, 100, 86));
            return QTest::qWaitFor([&] { return isBlue(pixelAt(save)); }, 3000);
        },
        20000));
    shoot(panel, QStringLiteral("manage-account-edit.png"));
    DesktopSession::click(at(panel, 200, 140));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !isBlue(pixelAt(save)); }, 10000));

    // A person, then an account.
    DesktopSession::click(at(panel, 140, 267));
    DesktopSession::type(QStringLiteral("Mom"));
    DesktopSession::click(at(panel, 291, 267));
    ASSERT_TRUE(waitForStored(session, "SELECT group_concat(name) FROM PersonRecord", u"Mom"_qs));
    DesktopSession::click(at(panel, 95, 148));
    DesktopSession::type(QStringLiteral("Wallet"));
    DesktopSession::click(at(panel, 235, 148));
    DesktopSession::type(QStringLiteral("20"));
    DesktopSession::click(at(panel, 273, 181));
    ASSERT_TRUE(waitForStored(session,
        "SELECT group_concat(entry) FROM (SELECT name || ' ' || startingBalance AS entry FROM AccountRecord "
        "ORDER BY id)",
        u"Checking 1250,Wallet 20"_qs));
    shoot(panel, QStringLiteral("manage-added.png"));

    // The export, through the real save dialog: a name without its suffix gets ".csv".
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Add left the keyboard in the name field, ready for the next account, which the page keys keep in
    // sight: back to the calendar and in again, the page keys scroll from Back to the end.
    ASSERT_NO_FATAL_FAILURE(reopen(panel));
    for (int i = 0; i < 4; ++i)
        DesktopSession::keys(QStringLiteral("Next"));
    shoot(panel, QStringLiteral("manage-data.png"));
    DesktopSession::click(at(panel, 89, 478));
    ASSERT_TRUE(session.waitForWindow(QStringLiteral("Export CSV"), true, 30000))
        << DesktopSession::windowTree().toStdString();
    // A moment for a focus loss to hide the panel, which it must not.
    QTest::qWait(500);
    EXPECT_TRUE(session.visibleWindow(panelTitle).has_value()) << "the panel stays while its dialog is open";
    DesktopSession::keys(QStringLiteral("ctrl+a"));
    DesktopSession::type(folder.filePath(QStringLiteral("My-Export")));
    DesktopSession::keys(QStringLiteral("Return"));
    const QString file = folder.filePath(QStringLiteral("My-Export.csv"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(file); }, 20000));
    ASSERT_TRUE(session.waitForWindow(QStringLiteral("Export CSV"), false, 20000));
    const QString today = QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate);
    const QByteArray expected = "Date,Type,Name,Amount,Currency,Category,Person,Account,To account,Note\n"
        + today.toUtf8() + ",expense,Coffee,3.5,,,,Checking,,";
    EXPECT_EQ(bytesOf(file), expected);
    EXPECT_TRUE(session.visibleWindow(panelTitle).has_value()) << "the panel is still there";
    shoot(panel, QStringLiteral("manage-exported.png"));

    // Clear month, from the keyboard: Tab from Export CSV, Space; then Tab to "Yes, delete" and Space.
    shootAfter(panel, QStringLiteral("manage-clear-month-light.png"), [] {
        DesktopSession::keys(QStringLiteral("Tab"));
        DesktopSession::keys(QStringLiteral("space"));
    });
    shootAfter(panel, QStringLiteral("manage-clear-month-dark.png"), [&] {
        DesktopSession::click(footerButton(panel, 2));
        DesktopSession::movePointer(at(panel, 160, 300));
    });
    EXPECT_EQ(stored(session, "SELECT count(*) FROM TransactionRecord"), u"1"_qs);
    DesktopSession::keys(QStringLiteral("Tab"));
    DesktopSession::keys(QStringLiteral("space"));
    ASSERT_TRUE(waitForStored(session, "SELECT count(*) FROM TransactionRecord", u"0"_qs));
    shoot(panel, QStringLiteral("manage-cleared.png"));

    // Erase everything: the clear left the focus on the Data title, nothing being left to export; Tab reaches
    // "Erase all data…". The defaults come back.
    shootAfter(panel, QStringLiteral("manage-erase-dark.png"), [] {
        DesktopSession::keys(QStringLiteral("Tab"));
        DesktopSession::keys(QStringLiteral("space"));
    });
    DesktopSession::keys(QStringLiteral("Tab"));
    DesktopSession::keys(QStringLiteral("space"));
    ASSERT_TRUE(waitForStored(session, "SELECT count(*) FROM AccountRecord", u"0"_qs));
    EXPECT_EQ(stored(session, "SELECT count(*) FROM PersonRecord"), u"0"_qs);
    EXPECT_TRUE(waitForStored(session, "SELECT count(*) FROM CategoryRecord", u"43"_qs));
    shoot(panel, QStringLiteral("manage-erased.png"));

    const QString errors = session.errorOutput();
    EXPECT_FALSE(errors.contains(QStringLiteral("qrc:/qt/qml/Pennyloft/Manage"))) << errors.toStdString();
}

} // namespace
