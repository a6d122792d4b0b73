/*
 * Checks the income, spent and balance figures above the calendar, along with the currency menu,
 * the notice and the account picker that go with them. Each test fills the store with accounts and
 * entries, picks an account, currency, month or person, and compares the three texts that
 * figures() returns after letting the changes settle. Income and Spent cover the shown month,
 * while Balance runs over the whole ledger. Amounts in different currencies are never added
 * together.
 */
#include "MonthSummary.h"
#include "CalendarRoute.h"
#include "DaySection.h"
#include "TrackerFixture.h"

namespace {

class MonthSummaryTest : public TrackerFixture
{
protected:
    MonthSummary &summary() { return *tracker().monthSummary(); }

    // Gives the texts in the order income, spent, balance, so at(1) is Spent and at(2) is Balance
    // in the tests below.
    QStringList figures()
    {
        // Lets changes to the store, the picks and the preferences reach the summary first;
        // without it the texts could still be those from before the change.
        settle();
        return { summary().incomeText(), summary().spentText(), summary().balanceText() };
    }
};

// Entries without an account count in Income and Spent but not in Balance, which stays at zero and
// not 1000 - 400 = 600. The entry of 29 February falls outside the shown March and is missing from
// Spent.
TEST_F(MonthSummaryTest, WithoutAccountsEverythingCountsInTheAppCurrency)
{
    add("Pay", "1000", TransactionKind::income, utc(2024, 3, 1));
    add("Rent", "400", TransactionKind::expense, utc(2024, 3, 2));
    add("Last month", "5", TransactionKind::expense, utc(2024, 2, 29));
    EXPECT_EQ(figures(), QStringList({ u"$1,000.00"_qs, u"$400.00"_qs, u"$0.00"_qs }));
    EXPECT_FALSE(summary().showsCurrencyMenu());
    EXPECT_FALSE(summary().showsNotice());
    EXPECT_EQ(summary().accountLabel(), u"All"_qs);
    EXPECT_FALSE(summary().accountPicked());
}

// The third argument of account() is the amount it starts with, and it counts in Balance: 100 +
// 1000 - 400 = 700 dollars, and 50 + 200 - 8 = 242 euros.
TEST_F(MonthSummaryTest, TwoCurrenciesSpeakTheAppCurrencyUntilAnotherIsPicked)
{
    AccountRecord *dollars = account("Checking", std::nullopt, "100");
    AccountRecord *euros = account("Euros", u"EUR"_qs, "50");
    add("Pay", "1000", TransactionKind::income, utc(2024, 3, 1), dollars);
    add("Bonus", "200", TransactionKind::income, utc(2024, 3, 2), euros);
    add("Crêpe", "8", TransactionKind::expense, utc(2024, 3, 3), euros);
    add("Rent", "400", TransactionKind::expense, utc(2024, 3, 3), dollars);

    EXPECT_EQ(figures(), QStringList({ u"$1,000.00"_qs, u"$400.00"_qs, u"$700.00"_qs }));
    EXPECT_TRUE(summary().showsCurrencyMenu());
    // The codes do not follow the order in which the accounts were made, as the dollar account
    // came first.
    EXPECT_EQ(summary().currencies(), QStringList({ u"EUR"_qs, u"USD"_qs }));
    EXPECT_EQ(summary().currencyLabel(), u"USD"_qs);
    // USD is shown as the default, which does not count as a pick; only pickCurrency() sets this.
    EXPECT_FALSE(summary().currencyPicked());
    EXPECT_EQ(summary().hintText(),
        u"Income, Spent, Balance and the day's totals count only USD entries — amounts never convert between "
        "currencies. Pick another currency beside this icon to switch."_qs);

    summary().pickCurrency(u"EUR"_qs);
    EXPECT_EQ(figures(), QStringList({ u"€200.00"_qs, u"€8.00"_qs, u"€242.00"_qs }));
    EXPECT_EQ(summary().currencyLabel(), u"EUR"_qs);
    EXPECT_TRUE(summary().currencyPicked());
}

// No account uses the app currency, dollars, so the summary falls back to the first code, EUR.
// Picking GBP gives zero and not the 20 euros, since nothing is converted.
TEST_F(MonthSummaryTest, OtherCurrenciesThanTheAppsSpeakTheFirstCode)
{
    AccountRecord *euros = account("Euros", u"EUR"_qs);
    account("Pounds", u"GBP"_qs);
    add("Bonus", "20", TransactionKind::income, utc(2024, 3, 2), euros);
    EXPECT_EQ(figures().first(), u"€20.00"_qs);
    EXPECT_EQ(summary().currencyLabel(), u"EUR"_qs);
    summary().pickCurrency(u"GBP"_qs);
    EXPECT_EQ(figures().first(), u"£0.00"_qs);
}

// The notice lists the codes that differ from the app currency, joined by a slash, so USD is left
// out although Checking uses it. Turning multi-currency on removes the notice while the accounts
// stay as they are.
TEST_F(MonthSummaryTest, TheNoticeNamesTheOtherCurrenciesWhileMultiCurrencyIsOff)
{
    account("Checking");
    account("Euros", u"EUR"_qs);
    settle();
    EXPECT_TRUE(summary().showsNotice());
    EXPECT_EQ(
        summary().noticeText(), u"Multi-currency off in Settings · EUR accounts keep their own currency"_qs);
    account("Pounds", u"GBP"_qs);
    settle();
    EXPECT_EQ(summary().noticeText(),
        u"Multi-currency off in Settings · EUR/GBP accounts keep their own currency"_qs);
    preferences().setMultiCurrencyEnabled(true);
    settle();
    EXPECT_FALSE(summary().showsNotice());
}

TEST_F(MonthSummaryTest, APickedAccountScopesTheFiguresToItself)
{
    AccountRecord *cash = account("Cash", std::nullopt, "20");
    AccountRecord *euros = account("Euros", u"EUR"_qs, "50");
    add("Pay", "1000", TransactionKind::income, utc(2024, 3, 1), cash);
    add("Gift", "30", TransactionKind::income, utc(2024, 3, 1), euros);
    add("Lunch", "12", TransactionKind::expense, utc(2024, 3, 2), cash);
    // A transfer from Cash to Euros: it moves both balances but counts as neither income nor
    // spending. The 100 arrives in the euro account as 100, without conversion.
    add("Save", "100", TransactionKind::transfer, utc(2024, 3, 3), cash, nullptr, euros);
    add("Later", "5", TransactionKind::expense, utc(2024, 5, 3), cash);

    // Cash holds 20 + 1000 - 12 - 100 - 5 = 903. The 5 from May is in the balance but not in
    // Spent, which covers March and shows 12.
    summary().pickAccount(1);
    EXPECT_EQ(figures(), QStringList({ u"$1,000.00"_qs, u"$12.00"_qs, u"$903.00"_qs }))
        << "Balance counts every transaction of the account, after the month too";
    EXPECT_EQ(summary().accountLabel(), u"Cash"_qs);
    EXPECT_EQ(summary().accountHue(), int(cash->hue()));
    EXPECT_TRUE(summary().accountPicked());
    EXPECT_FALSE(summary().showsCurrencyMenu()) << "the account speaks its own currency";

    // Euros holds 50 + 30 + 100 = 180, with the 30 as its only income.
    summary().pickAccount(2);
    EXPECT_EQ(figures(), QStringList({ u"€30.00"_qs, u"€0.00"_qs, u"€180.00"_qs }));

    summary().pickAccount(0);
    EXPECT_EQ(summary().accountLabel(), u"All"_qs);
}

// The balance is 20 + 1000 - 5 = 1015 in March, April and May alike, while Income and Spent change
// with the month.
TEST_F(MonthSummaryTest, EachMonthCountsItsOwnFiguresWhileTheBalanceFollowsTheLedger)
{
    AccountRecord *cash = account("Cash", std::nullopt, "20");
    add("Pay", "1000", TransactionKind::income, utc(2024, 3, 1), cash);
    add("Later", "5", TransactionKind::expense, utc(2024, 5, 3), cash);
    EXPECT_EQ(figures(), QStringList({ u"$1,000.00"_qs, u"$0.00"_qs, u"$1,015.00"_qs }));

    tracker().calendarRoute()->nextMonth();
    EXPECT_EQ(figures(), QStringList({ u"$0.00"_qs, u"$0.00"_qs, u"$1,015.00"_qs }));
    store().select(utc(2024, 5, 10));
    EXPECT_EQ(figures(), QStringList({ u"$0.00"_qs, u"$5.00"_qs, u"$1,015.00"_qs }));

    // Entered for March while May is shown: May's figures stay, and the balance drops from 1015 to
    // 1005.
    add("Lunch", "10", TransactionKind::expense, utc(2024, 3, 2), cash);
    EXPECT_EQ(figures(), QStringList({ u"$0.00"_qs, u"$5.00"_qs, u"$1,005.00"_qs }))
        << "an entry of another month moves the balance";
    // The arrow moves the selection to 9 May, still in the same month; the two steps back then
    // lead to March, where the lunch now shows as spent.
    tracker().arrowKey(Qt::Key_Left);
    tracker().calendarRoute()->previousMonth();
    tracker().calendarRoute()->previousMonth();
    EXPECT_EQ(figures(), QStringList({ u"$1,000.00"_qs, u"$10.00"_qs, u"$1,005.00"_qs }));
}

TEST_F(MonthSummaryTest, ADeletedPickedAccountStopsCounting)
{
    AccountRecord *cash = account("Cash");
    AccountRecord *spare = account("Spare", std::nullopt, "70");
    add("Pay", "10", TransactionKind::income, utc(2024, 3, 1), cash);
    // Entry 0 is All, so 2 is the second account, Spare.
    summary().pickAccount(2);
    EXPECT_EQ(figures().at(2), u"$70.00"_qs);
    ASSERT_TRUE(store().remove(spare));
    EXPECT_EQ(figures(), QStringList({ u"$10.00"_qs, u"$0.00"_qs, u"$10.00"_qs }));
    EXPECT_EQ(summary().accountLabel(), u"All"_qs);
    // Compares the pointer alone. The summary keeps the pick but treats a deleted account as All,
    // so its 70 no longer counts and the balance is Cash's 10.
    EXPECT_EQ(summary().summaryAccount(), spare) << "the pick itself stays";
}

// The filter narrows Spent and nothing else: Balance stays at 100 - 20 - 12 = 68, with Mom's
// flowers included.
TEST_F(MonthSummaryTest, SpentFollowsTheDaysPersonFilter)
{
    AccountRecord *cash = account("Cash");
    PersonRecord *mom = store().addPerson(u"Mom"_qs);
    add("Pay", "100", TransactionKind::income, utc(2024, 3, 1), cash);
    add("Flowers", "20", TransactionKind::expense, utc(2024, 3, 2), cash, mom);
    add("Lunch", "12", TransactionKind::expense, utc(2024, 3, 2), cash);
    settle();
    EXPECT_EQ(summary().spentTitle(), u"Spent"_qs);

    // Entry 1 is Self, meaning entries without a person; the people in the store follow from 2.
    tracker().daySection()->pickPersonFilter(1);
    EXPECT_EQ(figures(), QStringList({ u"$100.00"_qs, u"$12.00"_qs, u"$68.00"_qs }));
    EXPECT_EQ(summary().spentTitle(), u"Spent · Self"_qs);

    tracker().daySection()->pickPersonFilter(2);
    EXPECT_EQ(figures().at(1), u"$20.00"_qs);
    EXPECT_EQ(summary().spentTitle(), u"Spent · Mom"_qs);
}

TEST_F(MonthSummaryTest, TheEyeHidesEveryAmount)
{
    account("Cash");
    settle();
    EXPECT_TRUE(summary().amountsShown());
    summary().toggleAmounts();
    EXPECT_FALSE(preferences().showAmounts());
    // The flag is read without an object, so it is shared by whatever formats money, not held by
    // this summary. The second toggle below puts the amounts back before the test ends.
    EXPECT_TRUE(MoneyFormat::amountsHidden());
    EXPECT_EQ(figures(), QStringList({ u"••••••"_qs, u"••••••"_qs, u"••••••"_qs }));
    EXPECT_FALSE(summary().amountsShown());
    summary().toggleAmounts();
    EXPECT_EQ(figures().first(), u"$0.00"_qs);
}

TEST_F(MonthSummaryTest, TheHintOpensAndCloses)
{
    EXPECT_FALSE(summary().showCurrencyHint());
    summary().toggleCurrencyHint();
    EXPECT_TRUE(summary().showCurrencyHint());
    // The setter closes the hint whatever its state, where another toggle would depend on it being
    // open.
    summary().setShowCurrencyHint(false);
    EXPECT_FALSE(summary().showCurrencyHint());
}

} // namespace
