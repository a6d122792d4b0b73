#include "AccountRecord.h"
#include "AppProcess.h"
#include "LedgerSeed.h"
#include "QtPrinters.h"
#include "RecurringFrequency.h"

#include <QDir>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString screenshots = QStringLiteral(PENNYLOFT_SCREENSHOT_DIR) + QStringLiteral("/fit");

// A dollar and a euro account, today's coffee, two rules (one paused, on the euro account), two budgets
// (one in the app currency, one in euros), and a category with a long name that sorts first.
void seedLedger(const DesktopSession &session)
{
    ExpenseStore store(seededStoreOptions(session));
    AccountRecord *checking
        = store.addAccount(QStringLiteral("Everyday Checking"), amount("1250"), std::nullopt);
    AccountRecord *euros
        = store.addAccount(QStringLiteral("Euro Savings"), amount("800"), QStringLiteral("EUR"));
    ASSERT_TRUE(checking && euros);
    ASSERT_TRUE(store.addCategory(
        QStringLiteral("Afterschool clubs, music lessons and school trips"), QStringLiteral("book"), false));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDate today = store.calendar().dateOf(now);
    const QDateTime morning = store.calendar().startOfDay(today);
    ASSERT_TRUE(store.addTransaction(QStringLiteral("Coffee"), amount("3.50"), TransactionKind::expense, {},
        morning.addSecs(8 * 3600), nullptr, checking, nullptr, nullptr));
    // Due on another day than today, so that they add no rows to today.
    const int anchor = today.day() >= 28 ? 1 : today.day() + 1;
    RecurringRule *rent = store.addRecurringRule(QStringLiteral("Rent"), amount("900"),
        TransactionKind::expense, {}, RecurringFrequency::monthly, anchor, morning, nullptr, euros, now);
    ASSERT_TRUE(rent);
    ASSERT_TRUE(store.setRecurringRule(rent, false, now));
    ASSERT_TRUE(store.addRecurringRule(QStringLiteral("Salary"), amount("3200"), TransactionKind::income, {},
        RecurringFrequency::monthly, anchor, morning, nullptr, checking, now));
    ASSERT_TRUE(store.addBudget(
        categoryNamed(store, QStringLiteral("Groceries")), amount("400"), true, std::nullopt));
    ASSERT_TRUE(store.addBudget(
        categoryNamed(store, QStringLiteral("Travel")), amount("250"), true, QStringLiteral("EUR")));
}

// Keeps the panel as `name` once it shows something else than `before` and has settled, the pointer away.
QImage shoot(const QRect &panel, const QString &name, const QImage &before)
{
    DesktopSession::movePointerOff(panel);
    const auto image = DesktopSession::settledImage(panel, before);
    EXPECT_TRUE(image) << name.toStdString();
    if (image) {
        EXPECT_TRUE(image->save(screenshots + QLatin1Char('/') + name));
    }
    return image.value_or(QImage());
}

// Presses `key` so many times, then keeps the panel as `name` once it has changed and settled.
QImage shootAfter(const QRect &panel, const QString &name, const QString &key, int count = 1)
{
    const QImage before = DesktopSession::grab(panel);
    DesktopSession::keys(key, count);
    return shoot(panel, name, before);
}

class FitEndToEnd : public DesktopTest, public testing::WithParamInterface<bool>
{
};

// The calendar with the keyboard on a header icon and on a day, the editor's kinds, and the management screen
// in two currencies: a paused rule on the euro account, the budget card, and a new budget of a long category.
TEST_P(FitEndToEnd, TheCalendarAndTheManagementScreenByKeyboard)
{
    const bool dark = GetParam();
    const QString appearance = dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png");
    ASSERT_TRUE(QDir().mkpath(screenshots));
    DesktopSession session;
    ASSERT_TRUE(session.trayRuns());
    ASSERT_TRUE(session.writePreferences({ { QStringLiteral("hasCompletedOnboarding"), true },
        { QStringLiteral("currencyCode"), QStringLiteral("USD") }, { QStringLiteral("darkMode"), dark } }));
    seedLedger(session);
    const std::optional<QRect> shown = session.openPanel();
    ASSERT_TRUE(shown) << session.errorOutput().toStdString();
    const QRect panel = *shown;

    // Past the month's arrows and today: the first of the header's icons.
    shootAfter(panel, QStringLiteral("calendar-focus-header") + appearance, QStringLiteral("Tab"), 4);
    // Past the other icons and Add: the day's row.
    shootAfter(panel, QStringLiteral("calendar-focus-row") + appearance, QStringLiteral("Tab"), 6);

    // Add opens a new expense; a step back from its amount is the chosen kind, and End chooses Transfer,
    // whose blue fill holds the focus ring.
    DesktopSession::keys(QStringLiteral("shift+Tab"));
    ASSERT_TRUE(session.waitForFocus({ u"addButton"_qs }));
    qsizetype mark = session.outputMark();
    DesktopSession::keys(QStringLiteral("Return"));
    ASSERT_TRUE(session.waitForOutputSince(mark, QStringLiteral("Route editor")));
    ASSERT_TRUE(DesktopSession::settledImage(panel));
    DesktopSession::keys(QStringLiteral("shift+Tab"));
    shootAfter(panel, QStringLiteral("editor-kind-focus") + appearance, QStringLiteral("End"));
    mark = session.outputMark();
    DesktopSession::keys(QStringLiteral("Escape"));
    ASSERT_TRUE(session.waitForOutputSince(mark, QStringLiteral("Route calendar")));
    // The editor has slid away before the next picture's "before".
    ASSERT_TRUE(DesktopSession::settledImage(panel));

    // Back on Add, the header's last icon opens the management screen.
    DesktopSession::keys(QStringLiteral("shift+Tab"));
    ASSERT_TRUE(session.waitForFocus({ u"manageButton"_qs }));
    mark = session.outputMark();
    QImage before = DesktopSession::grab(panel);
    DesktopSession::keys(QStringLiteral("Return"));
    ASSERT_TRUE(session.waitForOutputSince(mark, QStringLiteral("Route manage")));
    shoot(panel, QStringLiteral("manage") + appearance, before);

    // From Back, past the two accounts, the add form's two fields and the new person's field: the paused
    // rule.
    shootAfter(panel, QStringLiteral("manage-rule-paused") + appearance, QStringLiteral("Tab"), 6);
    // Past the other rule and "New recurring rule": the budget in the app currency opens its card; past its
    // limit and currency menu, the carry-over switch, and past Cancel, Save, which shows all of the card.
    DesktopSession::keys(QStringLiteral("Tab"), 3);
    ASSERT_TRUE(session.waitForFocus({ u"budgetRow"_qs }));
    DesktopSession::keys(QStringLiteral("Return"));
    shootAfter(panel, QStringLiteral("manage-budget-card-switch") + appearance, QStringLiteral("Tab"), 2);
    shootAfter(panel, QStringLiteral("manage-budget-card") + appearance, QStringLiteral("Tab"), 2);
    // Cancel leaves the keyboard on the row; past the other budget, the category menu of a new budget,
    // whose first entry is the long one.
    DesktopSession::keys(QStringLiteral("shift+Tab"));
    ASSERT_TRUE(session.waitForFocus({ u"budgetCancel"_qs }));
    DesktopSession::keys(QStringLiteral("Return"));
    shootAfter(panel, QStringLiteral("manage-new-budget") + appearance, QStringLiteral("Tab"), 2);
    ASSERT_TRUE(session.waitForFocus({ u"budgetCategoryMenu"_qs }));
    DesktopSession::keys(QStringLiteral("Return"));
    ASSERT_TRUE(session.waitForFocus({ u"Afterschool clubs, music lessons and school trips"_qs }));
    shootAfter(panel, QStringLiteral("manage-new-budget-long") + appearance, QStringLiteral("Return"));
    // A page down: the categories, whose name field is too narrow for its label.
    shootAfter(panel, QStringLiteral("manage-categories") + appearance, QStringLiteral("Next"));
    // Back past the budgets, "New recurring rule" and the other rule: the paused rule's form, and a page
    // down its foot, where the hint is too long to stand beside the buttons.
    DesktopSession::keys(QStringLiteral("shift+Tab"), 5);
    ASSERT_TRUE(session.waitForFocus({ u"Rent"_qs, u"ruleList"_qs }));
    shootAfter(panel, QStringLiteral("manage-rule-form") + appearance, QStringLiteral("Return"));
    shootAfter(panel, QStringLiteral("manage-rule-form-foot") + appearance, QStringLiteral("Next"));

    const QString errors = session.errorOutput();
    EXPECT_FALSE(errors.contains(QStringLiteral("qrc:/qt/qml/Pennyloft"))) << errors.toStdString();
}

INSTANTIATE_TEST_SUITE_P(BothAppearances, FitEndToEnd, testing::Values(false, true),
    [](const testing::TestParamInfo<bool> &appearance) { return appearance.param ? "Dark" : "Light"; });

} // namespace
