/*
 * Checks the row that the budgets overview shows for a budget: spent against limit, bar fraction
 * and colour, and the note. Each test writes budgets and transactions to the fixture's store and
 * reads the result through model(), which builds the model on first use and settles before handing
 * it out. One table of cases covers the arithmetic of a month and its carry; the single tests vary
 * the currency, the preferences or the displayed month. Two of them also hold the calendar's dot
 * and the dashboard's count against the same budgets, refreshing the dashboard before they read
 * it.
 */
#include "BudgetsOverviewModel.h"
#include "BudgetRecord.h"
#include "CalendarRoute.h"
#include "DashboardModel.h"
#include "TrackerFixture.h"

namespace {

using Color = BudgetsOverviewModel::BarColor;
using Note = BudgetsOverviewModel::Note;

// A ledger of one dollar account on 15 March 2024, its groceries budgeted.
class BudgetsOverviewTest : public TrackerFixture
{
protected:
    void SetUp() override
    {
        TrackerFixture::SetUp();
        checking = account("Checking");
        groceries = category("Groceries");
    }

    // Hands out the same model after the first call, so a test that calls this before a change
    // checks that a living model follows it. Changes made just before a call need no settle() of
    // their own, as it settles every time.
    BudgetsOverviewModel &model()
    {
        if (!m_model)
            m_model = std::make_unique<BudgetsOverviewModel>(tracker());
        settle();
        return *m_model;
    }

    // A budget made in January, so that February's surplus carries into March.
    BudgetRecord *januaryBudget(
        CategoryRecord *category, const char *limit, bool carriesOver, std::optional<QString> code = {})
    {
        // The clock stands in January only while the record is made. Made on 15 March instead, the
        // budget would have no earlier month to carry from.
        m_clock.set(utc(2024, 1, 10));
        BudgetRecord *budget = store().addBudget(category, dec(limit), carriesOver, code);
        m_clock.set(utc(2024, 3, 15));
        return budget;
    }

    // Adds an expense in groceries, on the checking account unless another is given. An empty
    // amount adds nothing, which lets a case have a month without spending.
    void spend(const char *amount, const QDateTime &date, AccountRecord *on = nullptr)
    {
        if (*amount)
            add("Market", amount, TransactionKind::expense, date, on ? on : checking, nullptr, nullptr,
                groceries);
    }

    AccountRecord *checking = nullptr;
    CategoryRecord *groceries = nullptr;
    std::unique_ptr<BudgetsOverviewModel> m_model;
};

// A groceries budget, February's and March's spending, and March's row.
struct Case {
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters, digits or underscores.
    const char *name;
    const char *limit;
    bool carriesOver;
    const char *februarySpent;
    const char *marchSpent;
    const char *amount;
    // Spent divided by the effective limit, as decimal text that is compared exactly. It is not
    // capped at 1. With a limit of zero or less it is 0 while nothing is spent and 1 once
    // something is.
    const char *fraction;
    // The category's own hue below 0.8, amber from 0.8 up to and including the whole limit, red
    // beyond it.
    Color color;
    // A row has one note at most: an overrun displaces the carry note.
    Note note;
    const char *noteText;
};

class BudgetRows : public BudgetsOverviewTest, public ::testing::WithParamInterface<Case>
{
};

TEST_P(BudgetRows, ShowSpendingAgainstTheEffectiveLimit)
{
    const Case &row = GetParam();
    januaryBudget(groceries, row.limit, row.carriesOver);
    spend(row.februarySpent, utc(2024, 2, 10));
    spend(row.marchSpent, utc(2024, 3, 10));
    // Other categories and kinds take no part.
    add("Dinner", "500", TransactionKind::expense, utc(2024, 3, 11), checking, nullptr, nullptr,
        category("Food & Dining"));
    // Income in the budgeted category does not lower what counts as spent.
    add("Refund", "500", TransactionKind::income, utc(2024, 3, 11), checking, nullptr, nullptr, groceries);

    // Food & Dining has an expense too but gets no row, since rows come from budgets and not from
    // spending.
    ASSERT_EQ(model().rows().size(), 1);
    const BudgetsOverviewModel::Row &shown = model().rows().first();
    EXPECT_EQ(shown.icon, u"cart"_qs);
    EXPECT_EQ(shown.label, u"Groceries"_qs);
    EXPECT_EQ(shown.amount, QString::fromUtf8(row.amount));
    EXPECT_EQ(shown.fraction, dec(row.fraction));
    EXPECT_EQ(shown.barColor, row.color);
    EXPECT_EQ(shown.hue, int(groceries->hue()));
    EXPECT_EQ(shown.note, row.note);
    EXPECT_EQ(shown.noteText, QString::fromUtf8(row.noteText));
}

// The carry is the plain limit less what the month before spent. With 30 of 100 spent in February,
// 70 comes in and March has 170, so 85 gives 0.5; an untouched January adds no further 100. A
// February of 130 against 100 would leave -30, which is dropped rather than taken off March. The
// over note gives spent less effective limit: 200 - 170 = 30, and for a limit of -5 with 3 spent,
// 3 - (-5) = 8. Exactly 100 of 100 is still amber; a cent more is red.
INSTANTIATE_TEST_SUITE_P(Budgets, BudgetRows,
    ::testing::Values(Case { "JustBelowEightyPercent", "100", false, "", "79.99", "$79.99 of $100.00",
                          "0.7999", Color::hue, Note::none, "" },
        Case { "EightyPercentIsAmber", "100", false, "", "80", "$80.00 of $100.00", "0.8", Color::amber,
            Note::none, "" },
        Case { "TheWholeLimitIsAmberWithoutANote", "100", false, "", "100", "$100.00 of $100.00", "1",
            Color::amber, Note::none, "" },
        Case { "ACentBeyondIsRedAndOver", "100", false, "", "100.01", "$100.01 of $100.00", "1.0001",
            Color::red, Note::over, "Over by $0.01" },
        // As binary doubles, 1.20 / 1.50 falls just short of 0.8.
        Case { "ExactlyEightyPercentInDecimal", "1.50", false, "", "1.20", "$1.20 of $1.50", "0.8",
            Color::amber, Note::none, "" },
        Case { "LastMonthsSurplusCarriesIn", "100", true, "30", "85", "$85.00 of $170.00", "0.5", Color::hue,
            Note::carriedOver, "Includes $70.00 carried over from last month" },
        Case { "AnOverspentMonthCarriesNothing", "100", true, "130", "50", "$50.00 of $100.00", "0.5",
            Color::hue, Note::none, "" },
        Case { "OverWithACarryNotesOnlyTheOverrun", "100", true, "30", "200", "$200.00 of $170.00",
            "1.176470588235294117647058823529412", Color::red, Note::over, "Over by $30.00" },
        Case { "WithoutCarryOverLastMonthPlaysNoPart", "100", false, "30", "50", "$50.00 of $100.00", "0.5",
            Color::hue, Note::none, "" },
        Case { "AZeroLimitWithNothingSpent", "0", false, "", "", "$0.00 of $0.00", "0", Color::hue,
            Note::none, "" },
        Case { "AZeroLimitWithAnythingSpentIsOver", "0", false, "", "5", "$5.00 of $0.00", "1", Color::red,
            Note::over, "Over by $5.00" },
        Case { "ANegativeLimitWithNothingSpent", "-5", false, "", "", "$0.00 of -$5.00", "0", Color::hue,
            Note::none, "" },
        Case { "ANegativeLimitWithSomethingSpent", "-5", false, "", "3", "$3.00 of -$5.00", "1", Color::red,
            Note::over, "Over by $8.00" }),
    [](const auto &testCase) { return std::string(testCase.param.name); });

TEST_F(BudgetsOverviewTest, NoBudgetsLeaveTheEmptyState)
{
    // Spending without a budget leaves the screen empty.
    spend("50", utc(2024, 3, 10));
    EXPECT_TRUE(model().isEmpty());
    EXPECT_TRUE(model().rows().isEmpty());
    EXPECT_EQ(model().title(), u"Budgets · Mar, 2024"_qs);

    BudgetRecord *budget = store().addBudget(groceries, dec("100"), false, std::nullopt);
    EXPECT_FALSE(model().isEmpty()) << "a budget added while the screen shows appears at once";
    ASSERT_TRUE(store().remove(budget));
    EXPECT_TRUE(model().isEmpty());
}

TEST_F(BudgetsOverviewTest, ABudgetWithoutACategorySpendsNothingAndCarriesItsWholeLimit)
{
    // An untouched February carries 40, so March has 40 + 40 = 80. The groceries expense is not
    // charged here: a null category does not make this a budget for all spending.
    januaryBudget(nullptr, "40", true);
    spend("25", utc(2024, 3, 10));
    ASSERT_EQ(model().rows().size(), 1);
    const BudgetsOverviewModel::Row &row = model().rows().first();
    EXPECT_EQ(row.icon, u"tag"_qs);
    EXPECT_EQ(row.label, u"Uncategorised"_qs);
    EXPECT_EQ(row.amount, u"$0.00 of $80.00"_qs);
    EXPECT_EQ(row.hue, int(CategoryHue::gray));
    EXPECT_EQ(row.barColor, Color::hue);
    EXPECT_EQ(row.noteText, u"Includes $40.00 carried over from last month"_qs);
}

TEST_F(BudgetsOverviewTest, EachBudgetCountsAndSpeaksItsOwnCode)
{
    store().addBudget(groceries, dec("100"), false, u"EUR"_qs);
    // The 90 lie on an account without a code and count as dollars, so the euro budget stays at 0;
    // nothing is converted.
    spend("90", utc(2024, 3, 10));
    ASSERT_EQ(model().rows().size(), 1);
    EXPECT_EQ(model().rows()[0].amount, u"€0.00 of €100.00"_qs)
        << "one currency in play, and not the budget's";
    EXPECT_EQ(model().rows()[0].barColor, Color::hue);

    AccountRecord *euros = account("Euro card", u"EUR"_qs);
    spend("85", utc(2024, 3, 11), euros);
    store().addBudget(groceries, dec("100"), false, std::nullopt);
    // Rows keep the order in which the budgets were added.
    ASSERT_EQ(model().rows().size(), 2);
    EXPECT_EQ(model().rows()[0].amount, u"€85.00 of €100.00"_qs);
    EXPECT_EQ(model().rows()[0].barColor, Color::amber);
    EXPECT_EQ(model().rows()[1].amount, u"$90.00 of $100.00"_qs) << "without a code: the app currency";

    // A transaction without an account counts in the app currency.
    add("Kiosk", "20", TransactionKind::expense, utc(2024, 3, 12), nullptr, nullptr, nullptr, groceries);
    EXPECT_EQ(model().rows()[1].amount, u"$110.00 of $100.00"_qs);
    EXPECT_EQ(model().rows()[1].noteText, u"Over by $10.00"_qs);
}

TEST_F(BudgetsOverviewTest, EveryAccountInOneCodeMakesItTheAppCurrency)
{
    // This is the only account, so the app currency turns to euros, and the budget, which has no
    // code of its own, follows it. Its 200 are 100 plus an untouched February's 100.
    ASSERT_TRUE(store().update(checking, u"Checking"_qs, dec("0"), u"EUR"_qs));
    januaryBudget(groceries, "100", true);
    spend("20", utc(2024, 3, 10));
    ASSERT_EQ(model().rows().size(), 1);
    EXPECT_EQ(model().rows()[0].amount, u"€20.00 of €200.00"_qs) << "the preference says USD";
}

TEST_F(BudgetsOverviewTest, HiddenAmountsKeepTheBarAndItsColour)
{
    januaryBudget(groceries, "100", true);
    spend("30", utc(2024, 2, 10));
    spend("200", utc(2024, 3, 10));
    // Builds the model while amounts still show, so that hiding them has to reach a model that
    // already has its rows.
    model();
    preferences().setShowAmounts(false);
    ASSERT_EQ(model().rows().size(), 1);
    const BudgetsOverviewModel::Row &row = model().rows().first();
    EXPECT_EQ(row.amount, u"•••••• of ••••••"_qs);
    EXPECT_EQ(row.noteText, u"Over by ••••••"_qs);
    EXPECT_EQ(row.barColor, Color::red);
    EXPECT_EQ(row.fraction, dec("200") / dec("170"));
}

TEST_F(BudgetsOverviewTest, TheRowsFollowTheDisplayedMonth)
{
    store().addBudget(groceries, dec("100"), false, std::nullopt);
    spend("90", utc(2024, 2, 10));
    EXPECT_EQ(model().rows()[0].barColor, Color::hue);
    store().moveDisplayedMonth(-1);
    EXPECT_EQ(model().title(), u"Budgets · Feb, 2024"_qs);
    EXPECT_EQ(model().rows()[0].amount, u"$90.00 of $100.00"_qs);
    EXPECT_EQ(model().rows()[0].barColor, Color::amber);
    // The same rows read through the property system: a list of maps with the colour as an int and
    // the fraction as a double.
    const QVariantList rows = model().property("rows").toList();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].toMap().value(u"barColor"_qs).toInt(), int(Color::amber));
    EXPECT_DOUBLE_EQ(rows[0].toMap().value(u"fraction"_qs).toDouble(), 0.9);
}

// A budget of 250 made today had no month before it to leave anything unspent: the overview shows it at its
// plain limit without a carry note, and the calendar's dot and the dashboard's count warn from 200, not 400.
TEST_F(BudgetsOverviewTest, ABudgetMadeThisMonthStartsAtItsPlainLimitOnAllThree)
{
    // Spent before the budget existed. If February counted as a month of the budget, 250 - 60 =
    // 190 would carry in and the row would read "of $440.00".
    spend("60", utc(2024, 2, 10));
    store().addBudget(groceries, dec("250"), true, std::nullopt);
    spend("3.50", utc(2024, 3, 15));
    DashboardModel dashboard(tracker());
    ASSERT_EQ(model().rows().size(), 1);
    EXPECT_EQ(model().rows()[0].amount, u"$3.50 of $250.00"_qs);
    EXPECT_EQ(model().rows()[0].note, Note::none);
    EXPECT_EQ(model().rows()[0].noteText, QString());

    // 3.50 + 196.50 = 200, exactly 0.8 of 250, the point at which all three begin to warn.
    spend("196.50", utc(2024, 3, 15));
    settle();
    EXPECT_EQ(model().rows()[0].amount, u"$200.00 of $250.00"_qs);
    EXPECT_EQ(model().rows()[0].barColor, Color::amber);
    EXPECT_TRUE(tracker().calendarRoute()->showsBudgetDot());
    dashboard.refresh();
    ASSERT_TRUE(dashboard.insight(u"Budgets"_qs));
    EXPECT_EQ(dashboard.insight(u"Budgets"_qs)->value, u"1 of 1 at the limit"_qs);

    // April carries what March left.
    store().moveDisplayedMonth(1);
    // 250 plus the 250 - 200 = 50 left in March.
    EXPECT_EQ(model().rows()[0].amount, u"$0.00 of $300.00"_qs);
    EXPECT_EQ(model().rows()[0].noteText, u"Includes $50.00 carried over from last month"_qs);
}

// Two budgets of 100 made in January, one in dollars of its own and one following the app currency, with 30
// spent in January and 40 in February on each (in dollars, and on the account without a code). On 15 March
// the first moves to euros and the app currency, chosen in the settings, moves to euros as well: February's
// rows stay as they were (the second's in the app currency of the day), and March starts both anew.
TEST_F(BudgetsOverviewTest, AMoveOfCurrencyKeepsThePastRowsAndStartsItsMonthAnew)
{
    AccountRecord *euros = account("Euro card for the summer abroad in Portugal", u"EUR"_qs);
    AccountRecord *dollars = account("Dollar account kept from the year in Boston, MA", u"USD"_qs);
    model();
    BudgetRecord *own = januaryBudget(groceries, "100", true, u"USD"_qs);
    BudgetRecord *following = januaryBudget(category("Food & Dining"), "100", true);
    const std::pair<const char *, QDateTime> spending[]
        = { { "30", utc(2024, 1, 10) }, { "40", utc(2024, 2, 10) } };
    // Both budgets get the same amounts, but the first on the account coded USD, which stays in
    // dollars, and the second on checking, which has no code and follows the app currency.
    for (const auto &[amount, date] : spending) {
        spend(amount, date, dollars);
        add("Dinner", amount, TransactionKind::expense, date, checking, nullptr, nullptr,
            following->category());
    }
    ASSERT_TRUE(store().update(own, dec("100"), u"EUR"_qs, u"USD"_qs));
    preferences().setCurrencyCode(u"EUR"_qs);
    spend("25", utc(2024, 3, 10), euros);
    settle();

    ASSERT_EQ(model().rows().size(), 2);
    EXPECT_EQ(model().rows()[0].amount, u"€25.00 of €100.00"_qs);
    // The plain 100 and no note: the 60 that February left are not carried across the move.
    EXPECT_EQ(model().rows()[0].noteText, QString());
    EXPECT_EQ(model().rows()[1].amount, u"€0.00 of €100.00"_qs);
    EXPECT_EQ(model().rows()[1].noteText, QString());
    store().moveDisplayedMonth(-1);
    // January left 100 - 30 = 70, so February has 170, in the dollars the budget had then.
    EXPECT_EQ(model().rows()[0].amount, u"$40.00 of $170.00"_qs);
    EXPECT_EQ(model().rows()[0].noteText, u"Includes $70.00 carried over from last month"_qs);
    // The same figures under another sign: spending on an uncoded account is read in the present
    // app currency, without conversion.
    EXPECT_EQ(model().rows()[1].amount, u"€40.00 of €170.00"_qs);
}

TEST_F(BudgetsOverviewTest, TheCalendarTheDashboardAndTheOverviewAgree)
{
    // Dollars on an account coded USD and on one without a code: one currency in play.
    AccountRecord *coded = account("Card", u"USD"_qs);
    // This budget takes the 50 from checking and the 40 from the coded card, since both are
    // dollars. The euro budget gets neither, so one of two is at the limit.
    store().addBudget(groceries, dec("100"), false, std::nullopt);
    store().addBudget(groceries, dec("100"), false, u"EUR"_qs);
    spend("50", utc(2024, 3, 10));
    spend("40", utc(2024, 3, 11), coded);
    DashboardModel dashboard(tracker());

    ASSERT_EQ(model().rows().size(), 2);
    EXPECT_EQ(model().rows()[0].amount, u"$90.00 of $100.00"_qs);
    EXPECT_EQ(model().rows()[0].barColor, Color::amber);
    EXPECT_EQ(model().rows()[1].amount, u"€0.00 of €100.00"_qs);
    EXPECT_EQ(model().rows()[1].barColor, Color::hue);
    EXPECT_TRUE(tracker().calendarRoute()->showsBudgetDot());
    dashboard.refresh();
    ASSERT_TRUE(dashboard.insight(u"Budgets"_qs));
    EXPECT_EQ(dashboard.insight(u"Budgets"_qs)->value, u"1 of 2 at the limit"_qs);

    // A zero limit is passed by the first cent, on all three.
    ASSERT_TRUE(store().updateMonthlyLimit(store().budgets()[0], dec("0")));
    // Brings the first budget to 90.01 against a limit of zero, which is red. The second limit
    // becomes zero as well, but without spending in euros that alone does not warn.
    spend("0.01", utc(2024, 3, 12));
    ASSERT_TRUE(store().updateMonthlyLimit(store().budgets()[1], dec("0")));
    settle();
    EXPECT_EQ(model().rows()[0].barColor, Color::red);
    EXPECT_EQ(model().rows()[1].barColor, Color::hue) << "nothing was spent in euros";
    EXPECT_TRUE(tracker().calendarRoute()->showsBudgetDot());
    dashboard.refresh();
    EXPECT_EQ(dashboard.insight(u"Budgets"_qs)->value, u"1 of 2 at the limit"_qs);
}

} // namespace
