#include "AccountRecord.h"
#include "AppProcess.h"
#include "LedgerSeed.h"
#include "QtPrinters.h"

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
void reopen(DesktopSession &session, const QRect &panel)
{
    QImage before = DesktopSession::grab(panel);
    ASSERT_TRUE(session.clickItem({ u"Back"_qs }));
    ASSERT_TRUE(DesktopSession::settledImage(panel, before));
    before = DesktopSession::grab(panel);
    ASSERT_TRUE(session.clickItem({ u"Accounts and categories"_qs }));
    ASSERT_TRUE(DesktopSession::settledImage(panel, before));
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
    shootAfter(panel, QStringLiteral("manage-dark.png"),
        [&] { ASSERT_TRUE(session.clickItem({ u"Accounts and categories"_qs })); });
    shootAfter(panel, QStringLiteral("manage-light.png"), [&] {
        ASSERT_TRUE(session.clickItem({ u"appearanceButton"_qs }));
        // Away from the footer, so that no tooltip covers the shots.
        DesktopSession::movePointer(at(panel, 160, 300));
    });

    // The recurring rules and the budgets stand between the people and the categories: one page down from
    // Back, where the screen opened, brings the categories up.
    shootAfter(panel, QStringLiteral("manage-categories-light.png"),
        [&] { ASSERT_TRUE(session.pressUntilShown(u"Next"_qs, { u"addCategoryButton"_qs })); });

    // Bottom to top, so that nothing added moves what comes next. A category, deleted with two presses.
    ASSERT_TRUE(session.clickItem({ u"field"_qs, u"categoryNameField"_qs }));
    ASSERT_TRUE(session.waitForFocus({ u"field"_qs, u"categoryNameField"_qs }));
    DesktopSession::type(QStringLiteral("Aardvark"));
    ASSERT_TRUE(session.clickItem({ u"addCategoryButton"_qs }));
    ASSERT_TRUE(
        waitForStored(session, "SELECT count(*) FROM CategoryRecord WHERE name = 'Aardvark'", u"1"_qs));
    const ItemQuery aardvarkDelete { u"categoryDelete"_qs, u"Aardvark"_qs };
    shootAfter(panel, QStringLiteral("manage-category-armed.png"),
        [&] { ASSERT_TRUE(session.clickItem(aardvarkDelete)); });
    EXPECT_EQ(stored(session, "SELECT count(*) FROM CategoryRecord WHERE name = 'Aardvark'"), u"1"_qs);
    ASSERT_TRUE(session.clickItem(aardvarkDelete));
    ASSERT_TRUE(
        waitForStored(session, "SELECT count(*) FROM CategoryRecord WHERE name = 'Aardvark'", u"0"_qs));
    // Back to the calendar and in again: the page is at its top. (A page key from the category's name field
    // would keep the field in sight.)
    ASSERT_NO_FATAL_FAILURE(reopen(session, panel));

    // The edit form in place of the account's row, its Save in blue; Cancel brings the row back.
    ASSERT_TRUE(session.clickItem({ u"Checking"_qs, u"accountList"_qs }));
    ASSERT_TRUE(session.waitForItem({ u"Save"_qs, u"accountEditForm"_qs }));
    shoot(panel, QStringLiteral("manage-account-edit.png"));
    ASSERT_TRUE(session.clickItem({ u"Cancel"_qs, u"accountEditForm"_qs }));
    ASSERT_TRUE(session.waitForItem({ u"Checking"_qs, u"accountList"_qs }));

    // A person, then an account.
    ASSERT_TRUE(session.clickItem({ u"personNameField"_qs }));
    ASSERT_TRUE(session.waitForFocus({ u"personNameField"_qs }));
    DesktopSession::type(QStringLiteral("Mom"));
    ASSERT_TRUE(session.clickItem({ u"addPersonButton"_qs }));
    ASSERT_TRUE(waitForStored(session, "SELECT group_concat(name) FROM PersonRecord", u"Mom"_qs));
    ASSERT_TRUE(session.clickItem({ u"field"_qs, u"accountNameField"_qs }));
    ASSERT_TRUE(session.waitForFocus({ u"field"_qs, u"accountNameField"_qs }));
    DesktopSession::type(QStringLiteral("Wallet"));
    ASSERT_TRUE(session.clickItem({ u"field"_qs, u"accountBalanceField"_qs }));
    ASSERT_TRUE(session.waitForFocus({ u"field"_qs, u"accountBalanceField"_qs }));
    DesktopSession::type(QStringLiteral("20"));
    ASSERT_TRUE(session.clickItem({ u"confirmButton"_qs, u"accountAddForm"_qs }));
    ASSERT_TRUE(waitForStored(session,
        "SELECT group_concat(entry) FROM (SELECT name || ' ' || startingBalance AS entry FROM AccountRecord "
        "ORDER BY id)",
        u"Checking 1250,Wallet 20"_qs));
    shoot(panel, QStringLiteral("manage-added.png"));

    // The export, through the real save dialog: a name without its suffix gets ".csv".
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Add left the keyboard in the name field, ready for the next account, which the page keys keep in
    // sight: back to the calendar and in again, the page keys scroll from Back to the end, however far the
    // page has been built.
    ASSERT_NO_FATAL_FAILURE(reopen(session, panel));
    ASSERT_TRUE(session.pressUntilShown(u"Next"_qs, { u"exportButton"_qs }));
    shoot(panel, QStringLiteral("manage-data.png"));
    ASSERT_TRUE(session.clickItem({ u"exportButton"_qs }));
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
    ASSERT_TRUE(session.waitForFocus({ u"exportButton"_qs }));
    shootAfter(panel, QStringLiteral("manage-clear-month-light.png"), [&] {
        DesktopSession::keys(QStringLiteral("Tab"));
        ASSERT_TRUE(session.waitForFocus({ u"clearMonthButton"_qs }));
        DesktopSession::keys(QStringLiteral("space"));
    });
    shootAfter(panel, QStringLiteral("manage-clear-month-dark.png"), [&] {
        ASSERT_TRUE(session.clickItem({ u"appearanceButton"_qs }));
        DesktopSession::movePointer(at(panel, 160, 300));
    });
    EXPECT_EQ(stored(session, "SELECT count(*) FROM TransactionRecord"), u"1"_qs);
    DesktopSession::keys(QStringLiteral("Tab"));
    ASSERT_TRUE(session.waitForFocus({ u"Yes, delete"_qs }));
    DesktopSession::keys(QStringLiteral("space"));
    ASSERT_TRUE(waitForStored(session, "SELECT count(*) FROM TransactionRecord", u"0"_qs));
    shoot(panel, QStringLiteral("manage-cleared.png"));

    // Erase everything: the clear left the focus on the Data title, nothing being left to export; Tab reaches
    // "Erase all data…". The defaults come back.
    ASSERT_TRUE(session.waitForFocus({ u"Data"_qs }));
    shootAfter(panel, QStringLiteral("manage-erase-dark.png"), [&] {
        DesktopSession::keys(QStringLiteral("Tab"));
        ASSERT_TRUE(session.waitForFocus({ u"eraseButton"_qs }));
        DesktopSession::keys(QStringLiteral("space"));
    });
    DesktopSession::keys(QStringLiteral("Tab"));
    ASSERT_TRUE(session.waitForFocus({ u"Yes, delete"_qs }));
    DesktopSession::keys(QStringLiteral("space"));
    ASSERT_TRUE(waitForStored(session, "SELECT count(*) FROM AccountRecord", u"0"_qs));
    EXPECT_EQ(stored(session, "SELECT count(*) FROM PersonRecord"), u"0"_qs);
    EXPECT_TRUE(waitForStored(session, "SELECT count(*) FROM CategoryRecord", u"43"_qs));
    shoot(panel, QStringLiteral("manage-erased.png"));

    const QString errors = session.errorOutput();
    EXPECT_FALSE(errors.contains(QStringLiteral("qrc:/qt/qml/Pennyloft/Manage"))) << errors.toStdString();
}

} // namespace
