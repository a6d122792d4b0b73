#include "CalendarRoute.h"
#include "AppBus.h"
#include "DayActivity.h"
#include "RecurringRule.h"
#include "TrackerFixture.h"

namespace {

class CalendarRouteTest : public TrackerFixture
{
protected:
    CalendarRoute &route() { return *tracker().calendarRoute(); }

    // The cell of a day of the displayed month.
    QVariantMap cellOf(int day)
    {
        for (const QVariant &cell : route().cells()) {
            const QVariantMap map = cell.toMap();
            if (map.value(u"inMonth"_qs).toBool() && map.value(u"day"_qs).toInt() == day)
                return map;
        }
        return {};
    }

    QString dots(int day)
    {
        const QVariantMap cell = cellOf(day);
        return QString::fromLatin1(cell.value(u"income"_qs).toBool() ? "+" : "")
            + QString::fromLatin1(cell.value(u"expense"_qs).toBool() ? "-" : "");
    }
};

TEST_F(CalendarRouteTest, ActivityMarksIncomesAndExpensesButNotTransfers)
{
    AccountRecord *cash = account("Cash");
    AccountRecord *bank = account("Bank");
    add("Pay", "100", TransactionKind::income, utc(2024, 3, 1), bank);
    add("Lunch", "12", TransactionKind::expense, utc(2024, 3, 2), cash);
    add("Save", "50", TransactionKind::transfer, utc(2024, 3, 3), cash, nullptr, bank);
    add("Pay", "100", TransactionKind::income, utc(2024, 3, 4), bank);
    add("Tea", "3", TransactionKind::expense, utc(2024, 3, 4, 23, 59), cash);
    TransactionRecord *odd = add("Odd", "7", TransactionKind::income, utc(2024, 3, 5), cash);
    odd->setKind(u"refund"_qs);
    ASSERT_TRUE(store().persistChanges());

    const QMap<int, DayActivity> map
        = DayActivity::inMonth(store().transactionsInMonth(utc(2024, 3, 1)), store().calendar());
    const QMap<int, DayActivity> expected {
        { 1, { true, false } },
        { 2, { false, true } },
        { 4, { true, true } },
        { 5, { false, true } },
    };
    EXPECT_EQ(map, expected);

    settle();
    EXPECT_EQ(dots(1), u"+"_qs);
    EXPECT_EQ(dots(2), u"-"_qs);
    EXPECT_EQ(dots(3), QString());
    EXPECT_EQ(dots(4), u"+-"_qs);
    EXPECT_EQ(dots(5), u"-"_qs) << "a kind the ledger does not know reads as an expense";
}

TEST_F(CalendarRouteTest, NeighbouringMonthsDaysNeverShowActivity)
{
    AccountRecord *cash = account("Cash");
    // March 2024 starts on a Friday: Feb 25 to 29 lead the grid, Apr 1 to 6 trail it.
    add("Rent", "900", TransactionKind::expense, utc(2024, 2, 29), cash);
    add("Gym", "30", TransactionKind::expense, utc(2024, 4, 2), cash);
    add("Lunch", "12", TransactionKind::expense, utc(2024, 3, 29), cash);
    settle();
    const QVariantList cells = route().cells();
    ASSERT_EQ(cells.size(), 42);
    const QVariantMap leading = cells.at(4).toMap();
    EXPECT_EQ(leading.value(u"day"_qs), 29);
    EXPECT_FALSE(leading.value(u"inMonth"_qs).toBool());
    EXPECT_FALSE(leading.value(u"expense"_qs).toBool());
    const QVariantMap trailing = cells.at(37).toMap();
    EXPECT_EQ(trailing.value(u"day"_qs), 2);
    EXPECT_FALSE(trailing.value(u"expense"_qs).toBool());
    EXPECT_EQ(dots(29), u"-"_qs);
}

TEST_F(CalendarRouteTest, TodayAndTheSelectionAreMarked)
{
    store().select(utc(2024, 3, 20));
    settle();
    EXPECT_TRUE(cellOf(15).value(u"today"_qs).toBool());
    EXPECT_FALSE(cellOf(15).value(u"selected"_qs).toBool());
    EXPECT_TRUE(cellOf(20).value(u"selected"_qs).toBool());
    EXPECT_EQ(route().monthTitle(), u"Mar, 2024"_qs);
    EXPECT_EQ(route().weekdaySymbols().join(QString()), u"SMTWTFS"_qs);
}

TEST_F(CalendarRouteTest, ClickingATrailingDaySelectsItAndShowsItsMonth)
{
    settle();
    route().selectCell(37); // Tue 2 April
    settle();
    EXPECT_EQ(store().selectedDay(), utc(2024, 4, 2, 0));
    EXPECT_EQ(route().monthTitle(), u"Apr, 2024"_qs);
    EXPECT_TRUE(route().selectionArrivesFromTrailing());
    EXPECT_TRUE(cellOf(2).value(u"selected"_qs).toBool());
}

TEST_F(CalendarRouteTest, MonthButtonsMoveOnlyTheDisplayedMonth)
{
    store().select(utc(2024, 3, 20));
    settle();
    EXPECT_FALSE(route().awayFromThisMonth());
    EXPECT_EQ(route().todayHelp(), u"Today"_qs);

    route().nextMonth();
    settle();
    EXPECT_EQ(route().monthTitle(), u"Apr, 2024"_qs);
    EXPECT_EQ(store().selectedDay(), utc(2024, 3, 20));
    EXPECT_TRUE(route().awayFromThisMonth());
    EXPECT_EQ(route().todayHelp(), u"Back to today"_qs);
    for (const QVariant &cell : route().cells())
        EXPECT_FALSE(cell.toMap().value(u"selected"_qs).toBool()) << "the selection lies outside the grid";

    route().previousMonth();
    route().previousMonth();
    settle();
    EXPECT_EQ(route().monthTitle(), u"Feb, 2024"_qs);

    route().selectToday();
    settle();
    EXPECT_EQ(store().selectedDay(), m_clock.now());
    EXPECT_EQ(route().monthTitle(), u"Mar, 2024"_qs);
    EXPECT_FALSE(route().awayFromThisMonth());
    EXPECT_FALSE(route().selectionArrivesFromTrailing()) << "today lies before the 20th";
}

TEST_F(CalendarRouteTest, ADayPassingWhileHiddenIsSeenWhenThePanelShows)
{
    settle();
    EXPECT_TRUE(cellOf(15).value(u"today"_qs).toBool());
    m_clock.set(utc(2024, 4, 2));
    AppBus::instance().postPanelShown();
    settle();
    EXPECT_TRUE(route().awayFromThisMonth()) << "the current month is April now";
    EXPECT_FALSE(cellOf(15).value(u"today"_qs).toBool());
}

TEST_F(CalendarRouteTest, TheBudgetDotShowsFromEightyPercentInTheAppCurrency)
{
    AccountRecord *cash = account("Cash");
    CategoryRecord *groceries = category("Groceries");
    store().addBudget(groceries, dec("100"), false, std::nullopt);
    add("Market", "79", TransactionKind::expense, utc(2024, 3, 2), cash, nullptr, nullptr, groceries);
    settle();
    EXPECT_FALSE(route().showsBudgetDot());
    add("Bread", "1", TransactionKind::expense, utc(2024, 3, 3), cash, nullptr, nullptr, groceries);
    settle();
    EXPECT_TRUE(route().showsBudgetDot());
    route().previousMonth();
    settle();
    EXPECT_FALSE(route().showsBudgetDot()) << "February spent nothing";

    // With a euro account besides, only what counts in dollars fills the dollar budget.
    route().nextMonth();
    store().clearMonth(utc(2024, 3, 1));
    AccountRecord *euros = account("Euros", u"EUR"_qs);
    add("Marché", "95", TransactionKind::expense, utc(2024, 3, 2), euros, nullptr, nullptr, groceries);
    settle();
    EXPECT_FALSE(route().showsBudgetDot());
}

TEST_F(CalendarRouteTest, ABudgetInAnotherCodeIgnoresSpendingInTheOnlyCurrency)
{
    AccountRecord *dollars = account("Checking", u"USD"_qs);
    CategoryRecord *groceries = category("Groceries");
    store().addBudget(groceries, dec("100"), false, u"EUR"_qs);
    add("Market", "90", TransactionKind::expense, utc(2024, 3, 2), dollars, nullptr, nullptr, groceries);
    settle();
    EXPECT_FALSE(route().showsBudgetDot()) << "90 dollars are no part of a euro budget";
    store().addBudget(groceries, dec("100"), false, std::nullopt);
    settle();
    EXPECT_TRUE(route().showsBudgetDot()) << "the budget without a code counts in dollars";
}

TEST_F(CalendarRouteTest, DueRulesAreMadeWhenThePanelShowsAndWhenTheCalendarReturns)
{
    AccountRecord *cash = account("Cash");
    RecurringRule *rent = store().addRecurringRule(u"Rent"_qs, dec("900"), TransactionKind::expense, {},
        RecurringFrequency::monthly, 20, utc(2024, 3, 1), nullptr, cash, m_clock.now());
    tracker();
    ASSERT_TRUE(store().transactionsOn(utc(2024, 3, 20)).isEmpty());

    m_clock.set(utc(2024, 3, 20, 9));
    AppBus::instance().postPanelShown();
    EXPECT_EQ(store().transactionsOn(utc(2024, 3, 20)).size(), 1) << "even though the calendar never left";

    tracker().openReports();
    m_clock.set(utc(2024, 4, 21, 9));
    EXPECT_TRUE(store().transactionsOn(utc(2024, 4, 20)).isEmpty());
    tracker().escape();
    EXPECT_EQ(store().transactionsOn(utc(2024, 4, 20)).size(), 1);
    EXPECT_EQ(rent->transactions().size(), 2);
}

} // namespace
