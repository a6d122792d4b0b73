#include "AccountRecord.h"
#include "AppProcess.h"
#include "LedgerSeed.h"
#include "QtPrinters.h"
#include "SQLiteDatabase.h"

#include <QImage>
#include <QProcess>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace {

const QString panelTitle = QStringLiteral("Pennyloft");
const QString screenshots = QStringLiteral(PENNYLOFT_SCREENSHOT_DIR);

// Two accounts before the first launch (the first is the one a quick-added expense starts on) and a coffee
// this morning, so that today has a total once a second expense joins it.
void seedLedger(const DesktopSession &session)
{
    ExpenseStore store(seededStoreOptions(session));
    AccountRecord *checking = store.addAccount(QStringLiteral("Checking"), amount("1250"), std::nullopt);
    ASSERT_TRUE(checking);
    ASSERT_TRUE(store.addAccount(QStringLiteral("Savings"), amount("4000"), std::nullopt));
    const QDateTime morning = store.calendar().startOfDay(QDateTime::currentDateTimeUtc()).addSecs(60);
    ASSERT_TRUE(store.addTransaction(QStringLiteral("Coffee"), amount("3.50"), TransactionKind::expense, {},
        morning, nullptr, checking, nullptr, nullptr));
}

// What the store file holds now, one line per transaction: name, amount, kind, account name, day.
QStringList storedTransactions(const DesktopSession &session)
{
    return storedRows(session,
        "SELECT t.name || ' ' || t.amount || ' ' || t.kind || ' ' || a.name || ' ' || "
        "date(t.date / 1000, 'unixepoch') FROM TransactionRecord t JOIN AccountRecord a ON a.id = t.account "
        "ORDER BY t.id");
}

// Saves the panel once it shows something else than `before` and has settled (the screens have slid into
// place).
void shoot(const QRect &panel, const QString &name, const QImage &before = {})
{
    const auto image = DesktopSession::settledImage(panel, before);
    ASSERT_TRUE(image) << name.toStdString();
    ASSERT_TRUE(image->save(screenshots + QLatin1Char('/') + name));
}

// Does what `act` does to the panel and waits until the panel has shown it and settled.
bool settlesAfter(const QRect &panel, const std::function<void()> &act)
{
    const QImage before = DesktopSession::grab(panel);
    act();
    return DesktopSession::settledImage(panel, before).has_value();
}

// Presses the keys one after the other, as a person would.
void press(const QStringList &keys)
{
    QProcess::execute(QStringLiteral("xdotool"),
        QStringList { QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40") } + keys);
}

QStringList times(int count, const QString &key)
{
    QStringList keys;
    for (int i = 0; i < count; ++i)
        keys.append(key);
    return keys;
}

// Does `act` to the panel, then keeps the panel as `name` once it shows the outcome and has settled; gives
// that picture.
QImage shootAfter(const QRect &panel, const QString &name, const std::function<void()> &act)
{
    const QImage before = DesktopSession::grab(panel);
    act();
    const auto image = DesktopSession::settledImage(panel, before);
    EXPECT_TRUE(image) << name.toStdString();
    if (!image)
        return {};
    EXPECT_TRUE(image->save(screenshots + QLatin1Char('/') + name));
    return *image;
}

// The name of the category of each stored transaction, in the order they were made.
QStringList storedCategories(const DesktopSession &session)
{
    return storedRows(session,
        "SELECT coalesce(c.name, '') FROM TransactionRecord t "
        "LEFT JOIN CategoryRecord c ON c.id = t.category ORDER BY t.id");
}

using EditorEndToEnd = DesktopTest;

// A first expense on a fresh home without the mouse: the first account made on the way, the amount, the name,
// a category and yesterday picked by keys, then Return.
TEST_F(EditorEndToEnd, TheFirstExpenseIsRecordedByKeyboardAlone)
{
    DesktopSession session;
    ASSERT_TRUE(session.trayRuns());
    ASSERT_TRUE(session.writePreferences({ { QStringLiteral("hasCompletedOnboarding"), true },
        { QStringLiteral("currencyCode"), QStringLiteral("USD") } }));
    ASSERT_TRUE(session.launchPastOnboarding()) << session.errorOutput().toStdString();

    // The first screen: no account yet, the prompt centred in the day section.
    const std::optional<QRect> shown = session.showPanel();
    ASSERT_TRUE(shown) << session.errorOutput().toStdString();
    const QRect panel = *shown;
    shoot(panel, QStringLiteral("keyboard-first-screen.png"));
    DesktopSession::keys(QStringLiteral("Escape"));
    ASSERT_TRUE(session.waitForWindow(panelTitle, false));

    // The key opens a new expense with the cursor in the amount. Tab goes through the name, the date, every
    // expense category and its New, to the account section's New.
    ASSERT_TRUE(session.pressHotKey()) << session.errorOutput().toStdString();
    shoot(panel, QStringLiteral("keyboard-new-expense.png"));
    // Past the name, the date, the category chips (one stop) and their New: the account's New.
    shootAfter(panel, QStringLiteral("keyboard-new-account-row.png"), [&] {
        press(times(5, QStringLiteral("Tab")));
        ASSERT_TRUE(session.waitForFocus({ u"newAccountChip"_qs }));
        press({ QStringLiteral("space") });
    });
    // New puts the focus in the row's name. Made and picked, its row closed: the focus is back in the amount,
    // ready for typing.
    shootAfter(panel, QStringLiteral("keyboard-after-inline-add.png"), [&] {
        ASSERT_TRUE(session.waitForFocus({ u"field"_qs, u"newAccountName"_qs }));
        DesktopSession::type(QStringLiteral("Wallet"));
        press({ QStringLiteral("Tab") });
        ASSERT_TRUE(session.waitForFocus({ u"field"_qs, u"newAccountBalance"_qs }));
        DesktopSession::type(QStringLiteral("100"));
        press({ QStringLiteral("Return") });
    });

    // The date chooser by keys: yesterday, then Return closes it on the date button.
    shootAfter(panel, QStringLiteral("keyboard-date-chooser.png"), [&] {
        ASSERT_TRUE(session.waitForFocus({ u"amountField"_qs }));
        DesktopSession::type(QStringLiteral("12.50"));
        press({ QStringLiteral("Tab") });
        ASSERT_TRUE(session.waitForFocus({ u"nameField"_qs }));
        DesktopSession::type(QStringLiteral("Lunch"));
        press({ QStringLiteral("Tab") });
        ASSERT_TRUE(session.waitForFocus({ u"dateButton"_qs }));
        press({ QStringLiteral("Return") });
    });
    shootAfter(panel, QStringLiteral("keyboard-date-chooser-yesterday.png"), [&] {
        ASSERT_TRUE(session.waitForFocus({ u"chooserKeys"_qs }));
        press({ QStringLiteral("Left") });
    });
    // The first category chip, toggled with Space.
    shootAfter(panel, QStringLiteral("keyboard-focus-ring-dark.png"), [&] {
        press({ QStringLiteral("Return") });
        ASSERT_TRUE(session.waitForFocus({ u"dateButton"_qs }));
        press({ QStringLiteral("Tab") });
        ASSERT_TRUE(session.waitForFocus({ {}, u"categoryChips"_qs }));
        press({ QStringLiteral("space") });
    });
    // Back to the name; Return there saves.
    press({ QStringLiteral("shift+Tab"), QStringLiteral("shift+Tab") });
    ASSERT_TRUE(session.waitForFocus({ u"nameField"_qs }));
    qsizetype mark = session.outputMark();
    const QImage saved = shootAfter(
        panel, QStringLiteral("keyboard-saved.png"), [] { press({ QStringLiteral("Return") }); });
    ASSERT_TRUE(session.waitForOutputSince(mark, QStringLiteral("Route calendar")))
        << "the save closes the editor";
    const QString yesterday = QDateTime::currentDateTimeUtc().date().addDays(-1).toString(Qt::ISODate);
    const QStringList expected { u"Lunch 12.5 expense Wallet "_qs + yesterday };
    EXPECT_TRUE(QTest::qWaitFor([&] { return storedTransactions(session) == expected; }, patientMs))
        << storedTransactions(session).join(u'\n').toStdString();
    const QStringList categories = storedCategories(session);
    ASSERT_EQ(categories.size(), 1);
    EXPECT_FALSE(categories.first().isEmpty()) << "a category was picked";

    // Tooltips follow the dark appearance.
    const std::optional<QRect> appearanceButton = session.waitForItem({ u"appearanceButton"_qs });
    ASSERT_TRUE(appearanceButton);
    DesktopSession::movePointer(appearanceButton->center());
    shoot(panel, QStringLiteral("keyboard-tooltip-dark.png"), saved);

    // The focus rings in the light appearance: the appearance button, then a new expense while the panel is
    // open, which keeps it open.
    mark = session.outputMark();
    shootAfter(panel, QStringLiteral("keyboard-focus-amount-light.png"), [&] {
        ASSERT_TRUE(session.clickItem({ u"appearanceButton"_qs }));
        DesktopSession::keys(QStringLiteral("shift+alt+e"));
    });
    ASSERT_TRUE(session.waitForOutputSince(mark, QStringLiteral("Route editor")));
    EXPECT_TRUE(session.visibleWindow(panelTitle).has_value());
    shootAfter(panel, QStringLiteral("keyboard-focus-ring-light.png"), [] {
        press({ QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab") });
    });

    const QString errors = session.errorOutput();
    EXPECT_FALSE(errors.contains(QStringLiteral("qrc:/qt/qml/Pennyloft"))) << errors.toStdString();
}

TEST_F(EditorEndToEnd, QuickAddRecordsAnExpenseOnTodayAndATransferSavesOnceAfterAFailedSave)
{
    DesktopSession session;
    ASSERT_TRUE(session.trayRuns());
    ASSERT_TRUE(session.writePreferences({ { QStringLiteral("hasCompletedOnboarding"), true },
        { QStringLiteral("currencyCode"), QStringLiteral("USD") } }));
    seedLedger(session);
    ASSERT_TRUE(session.launchPastOnboarding()) << session.errorOutput().toStdString();

    // The shortcut opens the panel on a new expense on the first account, the cursor in the amount.
    const std::optional<QRect> shown = session.pressHotKey();
    ASSERT_TRUE(shown) << session.errorOutput().toStdString();
    const QRect panel = *shown;
    shoot(panel, QStringLiteral("editor-new-expense.png"));

    QImage before = DesktopSession::grab(panel);
    ASSERT_TRUE(session.waitForFocus({ u"amountField"_qs }));
    DesktopSession::type(QStringLiteral("12.50"));
    DesktopSession::keys(QStringLiteral("Tab"));
    ASSERT_TRUE(session.waitForFocus({ u"nameField"_qs }));
    DesktopSession::type(QStringLiteral("Lunch"));
    shoot(panel, QStringLiteral("editor-expense-filled.png"), before);
    before = DesktopSession::grab(panel);
    qsizetype mark = session.outputMark();
    DesktopSession::keys(QStringLiteral("Return"));
    ASSERT_TRUE(session.waitForOutputSince(mark, QStringLiteral("Route calendar")))
        << "the save closes the editor";
    shoot(panel, QStringLiteral("editor-saved-on-calendar.png"), before);

    const QString today = QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate);
    EXPECT_EQ(storedTransactions(session),
        (QStringList { u"Coffee 3.5 expense Checking " + today, u"Lunch 12.5 expense Checking " + today }));

    // The kinds.
    mark = session.outputMark();
    ASSERT_TRUE(settlesAfter(panel, [] { DesktopSession::keys(QStringLiteral("shift+alt+e")); }));
    ASSERT_TRUE(session.waitForOutputSince(mark, QStringLiteral("Route editor")));
    before = DesktopSession::grab(panel);
    ASSERT_TRUE(session.clickItem({ u"Income"_qs, u"kindPicker"_qs }));
    shoot(panel, QStringLiteral("editor-income.png"), before);
    before = DesktopSession::grab(panel);
    ASSERT_TRUE(session.clickItem({ u"Transfer"_qs, u"kindPicker"_qs }));
    shoot(panel, QStringLiteral("editor-transfer.png"), before);

    // A to-account made on the way.
    ASSERT_TRUE(settlesAfter(panel, [&] { ASSERT_TRUE(session.clickItem({ u"newToAccountChip"_qs })); }))
        << "the chooser opens";
    before = DesktopSession::grab(panel);
    const ItemQuery toAccountName { u"newToAccountName"_qs };
    ASSERT_TRUE(session.clickItem(toAccountName));
    ASSERT_TRUE(session.waitForFocus(toAccountName));
    DesktopSession::type(QStringLiteral("Wallet"));
    shoot(panel, QStringLiteral("editor-inline-account.png"), before);
    ASSERT_TRUE(settlesAfter(panel, [] { DesktopSession::keys(QStringLiteral("Return")); }))
        << "Wallet is made";
    ASSERT_TRUE(session.clickItem({ u"amountField"_qs }));
    ASSERT_TRUE(session.waitForFocus({ u"amountField"_qs }));
    DesktopSession::type(QStringLiteral("40"));
    ASSERT_TRUE(session.clickItem({ u"nameField"_qs }));
    ASSERT_TRUE(session.waitForFocus({ u"nameField"_qs }));
    DesktopSession::type(QStringLiteral("Cash for the week"));

    // The date chooser; Escape closes it and leaves the form open.
    before = DesktopSession::grab(panel);
    ASSERT_TRUE(session.clickItem({ u"dateButton"_qs }));
    shoot(panel, QStringLiteral("editor-date-chooser.png"), before);
    ASSERT_TRUE(settlesAfter(panel, [] { DesktopSession::keys(QStringLiteral("Escape")); }))
        << "the chooser closes";

    // A save the disk refuses keeps the form open and says why; trying again saves it once.
    QString error;
    SQLiteDatabase db = SQLiteDatabase::open(session.storeFile(), SQLiteDatabase::Mode::readWrite, &error);
    db.setBusyTimeout(std::chrono::seconds(5));
    ASSERT_TRUE(db.exec("CREATE TRIGGER refuse BEFORE INSERT ON TransactionRecord "
                        "BEGIN SELECT RAISE(ABORT, 'disk is full'); END",
        &error))
        << error.toStdString();
    ASSERT_TRUE(session.clickItem({ u"nameField"_qs }));
    ASSERT_TRUE(session.waitForFocus({ u"nameField"_qs }));
    before = DesktopSession::grab(panel);
    mark = session.outputMark();
    DesktopSession::keys(QStringLiteral("Return"));
    ASSERT_TRUE(session.waitForOutputSince(mark, QStringLiteral("Saving failed")))
        << session.errorOutput().toStdString();
    shoot(panel, QStringLiteral("editor-failed-save.png"), before);
    EXPECT_EQ(storedTransactions(session).size(), 2);
    ASSERT_TRUE(db.exec("DROP TRIGGER refuse", &error)) << error.toStdString();
    db.close();
    before = DesktopSession::grab(panel);
    mark = session.outputMark();
    DesktopSession::keys(QStringLiteral("Return"));
    ASSERT_TRUE(session.waitForOutputSince(mark, QStringLiteral("Route calendar")))
        << "the save closes the editor";
    shoot(panel, QStringLiteral("editor-transfer-saved.png"), before);
    EXPECT_EQ(storedTransactions(session),
        (QStringList { u"Coffee 3.5 expense Checking " + today, u"Lunch 12.5 expense Checking " + today,
            u"Cash for the week 40 transfer Checking " + today }));

    // The transfer opened from the day's list is deleted with two presses.
    before = DesktopSession::grab(panel);
    mark = session.outputMark();
    ASSERT_TRUE(session.clickItem({ u"Cash for the week"_qs }));
    ASSERT_TRUE(session.waitForOutputSince(mark, QStringLiteral("Route editor")));
    shoot(panel, QStringLiteral("editor-edit-transfer.png"), before);
    // The first press arms it (a tooltip may show as well: the picture alone does not say it is armed).
    before = DesktopSession::grab(panel);
    mark = session.outputMark();
    ASSERT_TRUE(session.clickItem({ u"deleteButton"_qs }));
    ASSERT_TRUE(session.waitForOutputSince(mark, QStringLiteral("Delete armed")));
    shoot(panel, QStringLiteral("editor-delete-armed.png"), before);
    EXPECT_EQ(storedTransactions(session).size(), 3);
    // It disarms itself after a few seconds, which a busy machine may spend on the picture: armed again then.
    if (session.errorOutput().indexOf(QStringLiteral("Delete disarmed"), mark) >= 0) {
        mark = session.outputMark();
        ASSERT_TRUE(session.clickItem({ u"deleteButton"_qs }));
        ASSERT_TRUE(session.waitForOutputSince(mark, QStringLiteral("Delete armed")));
    }
    mark = session.outputMark();
    ASSERT_TRUE(session.clickItem({ u"deleteButton"_qs }));
    ASSERT_TRUE(session.waitForOutputSince(mark, QStringLiteral("Route calendar")))
        << "the delete closes the editor";
    EXPECT_EQ(storedTransactions(session),
        (QStringList { u"Coffee 3.5 expense Checking " + today, u"Lunch 12.5 expense Checking " + today }));

    const QString errors = session.errorOutput();
    EXPECT_FALSE(errors.contains(QStringLiteral("qrc:/qt/qml/Pennyloft/Editor"))) << errors.toStdString();
}

// The desktop entry's "New expense" starts the app with --quick-add: the panel waits for the tray host to
// place the new icon, opens under it as a click on the icon opens it, and then turns to the new expense. A
// tray host that places the icon only after the app stopped waiting for it takes the shown panel along.
class QuickAddLaunch : public DesktopTest, public testing::WithParamInterface<bool>
{
};

TEST_P(QuickAddLaunch, OpensTheNewExpenseUnderTheTrayIcon)
{
    const bool iconPlacedLate = GetParam();
    DesktopSession session;
    ASSERT_TRUE(session.trayRuns());
    ASSERT_TRUE(session.writePreferences({ { QStringLiteral("hasCompletedOnboarding"), true } }));
    seedLedger(session);
    // The pointer far from the icon and from the screen's corner.
    DesktopSession::movePointer({ 700, 500 });
    session.holdTray(iconPlacedLate);
    session.launch({ QStringLiteral("--quick-add") });
    if (iconPlacedLate) {
        ASSERT_TRUE(session.waitForOutput(QStringLiteral("did not place the tray icon in time")))
            << session.errorOutput().toStdString();
        ASSERT_TRUE(session.waitForWindow(panelTitle, true)) << "the panel opens before the icon is placed";
        session.holdTray(false);
    }
    const std::optional<QRect> icon = session.waitForTrayIcon();
    ASSERT_TRUE(icon) << session.errorOutput().toStdString() << DesktopSession::windowTree().toStdString();
    std::optional<QRect> panel;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            panel = session.visibleWindow(panelTitle);
            return panel && panel->top() == icon->bottom() + 1 + 6;
        },
        patientMs))
        << "the panel is shown just under the icon at " << icon->y() << "+" << icon->height() << ", not at "
        << (panel ? panel->y() : -1) << "\n"
        << session.errorOutput().toStdString();
    EXPECT_EQ(panel->size(), QSize(332, 600));
    EXPECT_LE(panel->left(), icon->center().x());
    EXPECT_GE(panel->right(), icon->center().x());
    // Showing the panel starts it over on the calendar: the new expense comes after that.
    ASSERT_TRUE(session.waitForOutput(QStringLiteral("Posted PennyloftPanelShown")));
    const qsizetype shown = session.errorOutput().indexOf(QStringLiteral("Posted PennyloftPanelShown"));
    ASSERT_TRUE(session.waitForOutputSince(shown, QStringLiteral("Route editor")))
        << "on a new expense\n"
        << session.errorOutput().toStdString();
    shoot(*panel,
        iconPlacedLate ? QStringLiteral("quick-add-launch-icon-placed-late.png")
                       : QStringLiteral("quick-add-launch.png"));
    EXPECT_EQ(session.errorOutput().indexOf(QStringLiteral("Route calendar"), shown), -1)
        << "the new expense stays\n"
        << session.errorOutput().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    EditorEndToEnd, QuickAddLaunch, testing::Bool(), [](const testing::TestParamInfo<bool> &row) {
        return row.param ? "WhenTheTrayHostPlacesTheIconLate" : "WhenTheTrayHostPlacesTheIconAtOnce";
    });

} // namespace
