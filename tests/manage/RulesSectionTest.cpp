/*
 * Checks how recurring rules are listed, summarised, entered, edited, paused and deleted, both in
 * the list and form models and in what the store writes. A typical test puts accounts and rules
 * into the fixture's store, calls settle() so the models catch up, drives rules() or form(), and
 * then reads the rows, the form or the store again. Where saving matters, reopened() gives a
 * second store to compare with, so a change held only in memory does not pass. Dates hang on the
 * fixture's clock, 15 March 2024 unless a test moves it, and that decides which occurrences are
 * due. Three table-driven suites cover the summaries, hints and anchor switches.
 */
#include "QtPrinters.h"
#include "RuleSummary.h"
#include "SectionFixture.h"

#include <QSignalSpy>

namespace {

using RulesSection = SectionFixture;

constexpr auto monthly = RecurringFrequency::monthly;
constexpr auto quarterly = RecurringFrequency::quarterly;
constexpr auto weekly = RecurringFrequency::weekly;

// A rule straight into the store, as an older version or another screen leaves it, started on the 1st of
// the fixture's month and brought up to its day.
RecurringRule *storedRule(ExpenseStore &store, const char *name, RecurringFrequency frequency, int anchor,
    AccountRecord *account, TransactionKind kind = TransactionKind::expense, const char *amount = "900")
{
    // Starting on 1 March and running up to the 15th, a monthly rule with anchor 1 makes one
    // transaction at once, and a weekly one with anchor 2 makes two, on Monday the 4th and the
    // 11th. Tests that count transactions rely on this. The note is one the form never sets, so an
    // edit that lost it would show.
    return store.addRecurringRule(QString::fromUtf8(name), dec(amount), kind,
        QStringLiteral("standing order"), frequency, anchor, utc(2024, 3, 1), nullptr, account,
        utc(2024, 3, 15));
}

// The days the rule's transactions were made for, ascending.
QStringList madeDays(const RecurringRule *rule)
{
    QStringList days;
    for (const TransactionRecord *made : rule->transactions())
        days.append(made->occurrenceDay().toString(Qt::ISODate));
    // ISO dates sort as text in calendar order, so the expected lists don't depend on the order in
    // which the rule holds its transactions.
    days.sort();
    return days;
}

// Gives the form the three things it insists on: a name, an amount above zero and an account. The
// account must already exist and have reached the chips through settle(). Kind, category,
// frequency and anchor are left alone, so a test may choose them before or after this call.
void fillValid(RuleForm &form, int accountRow = 0)
{
    form.setName(QStringLiteral("Rent"));
    form.setAmountText(QStringLiteral("900"));
    form.tapAccount(accountRow);
}

// The summary: every frequency, each day's ordinal, a weekday, no account, another currency, a pause.
struct Summary {
    // Ends up as the last part of the test's name, so it must be unique within the table and use
    // only ASCII letters, digits and underscores, as GoogleTest demands.
    const char *name;
    RecurringFrequency frequency;
    // Counts from 1: a day of the month for monthly and quarterly rules, a weekday from Sunday = 1
    // to Saturday = 7 for weekly ones. Values outside the range are stored as they are here, and
    // the text is expected to show the nearest valid day.
    int anchor;
    bool withAccount;
    bool paused;
    // Adds a dollar account beside the euro one. The rule doesn't use it; its presence alone makes
    // the summary name the rule's currency.
    bool secondCurrency;
    // Holds UTF-8 because of the middle dots, so it has to be read with fromUtf8.
    const char *text;
};

class Summaries : public RulesSection, public ::testing::WithParamInterface<Summary>
{
};

// Each row is built through the store and not the form, since the form would not let an anchor
// such as 0 or 40 through.
TEST_P(Summaries, SayWhenOnWhichAccountAndWhetherPaused)
{
    const Summary &c = GetParam();
    AccountRecord *bank = account("Bank", QStringLiteral("EUR"));
    if (c.secondCurrency)
        account("Wallet", QStringLiteral("USD"));
    RecurringRule *rule = storedRule(store(), "Rent", c.frequency, c.anchor, c.withAccount ? bank : nullptr);
    if (c.paused) {
        // Pausing on the same day the rule was brought up to leaves no gap of missed occurrences,
        // so only the paused suffix differs.
        ASSERT_TRUE(store().setRecurringRule(rule, false, utc(2024, 3, 15)));
    }
    settle();
    // Stops here if the row is missing or doubled, before the texts are compared.
    ASSERT_EQ(rules().rows()->count(), 1);
    EXPECT_EQ(subtitles(*rules().rows()), QStringList { QString::fromUtf8(c.text) });
}

// The 11th to 13th take "th" although they end in 1, 2 and 3, while the 21st to 23rd follow their
// last digit. Anchors 0, 40 and 9 test the clamping: 40 reads as the 31st, and a weekly 9 as 7,
// Saturday. A rule without an account says so and never names a currency, even when several are in
// play.
const Summary summaries[] = {
    { "MonthlyOnThe1st", monthly, 1, true, false, false, "Monthly on the 1st · Bank" },
    { "MonthlyOnThe2nd", monthly, 2, true, false, false, "Monthly on the 2nd · Bank" },
    { "MonthlyOnThe3rd", monthly, 3, true, false, false, "Monthly on the 3rd · Bank" },
    { "MonthlyOnThe4th", monthly, 4, true, false, false, "Monthly on the 4th · Bank" },
    { "MonthlyOnThe11th", monthly, 11, true, false, false, "Monthly on the 11th · Bank" },
    { "MonthlyOnThe12th", monthly, 12, true, false, false, "Monthly on the 12th · Bank" },
    { "MonthlyOnThe13th", monthly, 13, true, false, false, "Monthly on the 13th · Bank" },
    { "MonthlyOnThe21st", monthly, 21, true, false, false, "Monthly on the 21st · Bank" },
    { "MonthlyOnThe22nd", monthly, 22, true, false, false, "Monthly on the 22nd · Bank" },
    { "MonthlyOnThe23rd", monthly, 23, true, false, false, "Monthly on the 23rd · Bank" },
    { "MonthlyOnThe24th", monthly, 24, true, false, false, "Monthly on the 24th · Bank" },
    { "MonthlyOnThe31st", monthly, 31, true, false, false, "Monthly on the 31st · Bank" },
    { "MonthlyAnchor0ReadsAsThe1st", monthly, 0, true, false, false, "Monthly on the 1st · Bank" },
    { "MonthlyAnchor40ReadsAsThe31st", monthly, 40, true, false, false, "Monthly on the 31st · Bank" },
    { "QuarterlyOnThe22nd", quarterly, 22, true, false, false, "Every 3 months on the 22nd · Bank" },
    { "WeeklyOnSunday", weekly, 1, true, false, false, "Weekly on Sunday · Bank" },
    { "WeeklyOnFriday", weekly, 6, true, false, false, "Weekly on Friday · Bank" },
    { "WeeklyAnchor9ReadsAsSaturday", weekly, 9, true, false, false, "Weekly on Saturday · Bank" },
    { "WithoutAnAccount", monthly, 5, false, false, false, "Monthly on the 5th · No account" },
    { "Paused", weekly, 2, true, true, false, "Weekly on Monday · Bank · paused" },
    { "InAnotherCurrencyWhileSeveralAreInPlay", monthly, 5, true, false, true,
        "Monthly on the 5th · Bank (EUR)" },
    { "PausedQuarterlyInAnotherCurrency", quarterly, 22, true, true, true,
        "Every 3 months on the 22nd · Bank (EUR) · paused" },
    { "NoAccountWhileSeveralCurrenciesAreInPlay", monthly, 5, false, false, true,
        "Monthly on the 5th · No account" },
};

// The lambda names each case after its row, as in
// Rules/Summaries.SayWhenOnWhichAccountAndWhetherPaused/Paused; without it GoogleTest would number
// them, and a new row in the middle would shift the rest.
INSTANTIATE_TEST_SUITE_P(Rules, Summaries, ::testing::ValuesIn(summaries),
    [](const auto &c) { return std::string(c.param.name); });

// Needs no store or fixture, as the suffix depends on the day alone. Joining all 31 into one
// string makes a failure show the whole month at once.
TEST(RuleSummaryOrdinals, EveryDayOfTheMonth)
{
    QStringList suffixes;
    for (int day = 1; day <= 31; ++day)
        suffixes.append(QString::number(day) + RuleSummary::ordinalSuffix(day));
    EXPECT_EQ(suffixes.join(u' '),
        QStringLiteral(
            "1st 2nd 3rd 4th 5th 6th 7th 8th 9th 10th 11th 12th 13th 14th 15th 16th 17th 18th 19th "
            "20th 21st 22nd 23rd 24th 25th 26th 27th 28th 29th 30th 31st"));
}

TEST_F(RulesSection, WeekdaysAreTheLocalesNamesFromSundayWhereverItsWeeksStart)
{
    // The position in this list is the weekly anchor minus one: Sunday at index 0 is anchor 1,
    // Saturday at index 6 is anchor 7. A list that began on the locale's own first weekday would
    // shift the meaning of stored anchors.
    EXPECT_EQ(rules().weekdayNames(),
        QStringList({ u"Sunday"_qs, u"Monday"_qs, u"Tuesday"_qs, u"Wednesday"_qs, u"Thursday"_qs,
            u"Friday"_qs, u"Saturday"_qs }));
    // German weeks start on Monday, yet Sonntag must still come first.
    const DateLabels german(QTimeZone::utc(), Locale(QStringLiteral("de_DE")));
    EXPECT_EQ(RuleSummary::weekdayNames(german, QTimeZone::utc()),
        QStringList({ u"Sonntag"_qs, u"Montag"_qs, u"Dienstag"_qs, u"Mittwoch"_qs, u"Donnerstag"_qs,
            u"Freitag"_qs, u"Samstag"_qs }));
    // Far from UTC the names still fall on their days.
    const DateLabels tonga(QTimeZone("Pacific/Tongatapu"), Locale(QStringLiteral("en_US")));
    // Tonga is 13 hours ahead, so noon on a Sunday in UTC is already 01:00 on Monday there. Names
    // made from an instant in one zone and formatted in another would be a day off, which is why
    // the labels and the call are given the same zone.
    EXPECT_EQ(RuleSummary::weekdayNames(tonga, QTimeZone("Pacific/Tongatapu")).first(), u"Sunday"_qs);
}

TEST_F(RulesSection, RowsShowTheKindInTheirColoursAndTheAmountWithoutASign)
{
    AccountRecord *bank = account("Bank");
    // Stored before Rent but expected after it, so the rows can't simply be in the order of
    // storing.
    storedRule(store(), "Salary", monthly, 1, bank, TransactionKind::income, "3000");
    RecurringRule *rent = storedRule(store(), "Rent", monthly, 1, bank);
    ASSERT_TRUE(store().setRecurringRule(rent, false, utc(2024, 3, 15)));
    settle();
    const QList<SectionRowModel::Row> &rows = rules().rows()->rows();
    // The checks below go by row number, so the order is settled first and a short list can't be
    // read past its end.
    ASSERT_EQ(titles(*rules().rows()), QStringList({ u"Rent"_qs, u"Salary"_qs }));
    // A pause changes the icon and the toggle's title but not the tint, which still tells the
    // kind.
    EXPECT_EQ(rows[0].icon, u"pause.circle"_qs);
    EXPECT_EQ(rows[0].iconTint, SectionRowModel::Tint::red);
    EXPECT_EQ(rows[0].amount, u"$900.00"_qs);
    // Only income colours the amount; an expense keeps the primary colour although its icon is
    // red.
    EXPECT_EQ(rows[0].amountTint, SectionRowModel::Tint::primary);
    EXPECT_EQ(rows[0].toggleTitle, u"Resume"_qs);
    EXPECT_EQ(rows[1].icon, u"arrow.triangle.2.circlepath"_qs);
    EXPECT_EQ(rows[1].iconTint, SectionRowModel::Tint::green);
    EXPECT_EQ(rows[1].amount, u"$3,000.00"_qs);
    EXPECT_EQ(rows[1].amountTint, SectionRowModel::Tint::green);
    EXPECT_EQ(rows[1].toggleTitle, u"Pause"_qs);
}

TEST_F(RulesSection, AmountsSpeakTheAccountsCurrencyOnlyWhileSeveralAreInPlay)
{
    AccountRecord *euros = account("Euros", QStringLiteral("EUR"));
    storedRule(store(), "Rent", monthly, 1, euros);
    storedRule(store(), "Orphan", monthly, 1, nullptr);
    settle();
    // Every account counts in euros: the euro is the app currency.
    EXPECT_EQ(amounts(*rules().rows()), QStringList({ u"€900.00"_qs, u"€900.00"_qs }));
    account("Pounds", QStringLiteral("GBP"));
    settle();
    // With euros and pounds in play, the rule without an account falls back to dollars while Rent
    // keeps its account's euros. Orphan is the first row, ahead of Rent.
    EXPECT_EQ(amounts(*rules().rows()), QStringList({ u"$900.00"_qs, u"€900.00"_qs }));
}

// The hint names what is missing, in the form's order; nothing less than the store's trim is a name.
struct Hint {
    // Serves as the test's name, under the same rules as in the summaries table.
    const char *name;
    const char *typedName;
    // Text as it would be typed, so it may carry a currency sign and grouping, as in "$1,200.50",
    // or be no number at all.
    const char *amount;
    bool account;
    const char *hint;
};

class Hints : public RulesSection, public ::testing::WithParamInterface<Hint>
{
};

// One expected text drives all the checks: a hint beginning with "Fills in" means the form is
// complete, so isValid() and confirm() must both be true and one rule must exist. With any other
// hint both are false and nothing may reach the store.
TEST_P(Hints, ListWhatIsMissing)
{
    const Hint &c = GetParam();
    account("Bank");
    settle();
    form().setName(QString::fromUtf8(c.typedName));
    form().setAmountText(QString::fromUtf8(c.amount));
    if (c.account)
        form().tapAccount(0);
    EXPECT_EQ(form().hint(), QString::fromUtf8(c.hint));
    const bool complete = QString::fromUtf8(c.hint).startsWith(u"Fills in");
    EXPECT_EQ(form().isValid(), complete);
    // Opening comes after the typing on purpose of the sequence: open() keeps what the fields
    // hold, and an incomplete form can be opened too, so the refusal comes from confirm().
    form().open();
    EXPECT_EQ(form().confirm(), complete);
    EXPECT_EQ(store().recurringRules().size(), complete ? 1 : 0);
}

const Hint hints[] = {
    { "EmptyForm", "", "", false, "Still needs a name, an amount, an account." },
    { "ZeroAmount", "Rent", "0", true, "Still needs an amount." },
    { "NegativeAmount", "Rent", "-5", true, "Still needs an amount." },
    { "LettersForAnAmount", "Rent", "abc", true, "Still needs an amount." },
    { "BlankName", " \t", "12", true, "Still needs a name." },
    { "NameOfLineBreaks", "\n\r\n", "12", true, "Still needs a name." },
    { "NoAccount", "Rent", "12", false, "Still needs an account." },
    { "NameAndAccountOnly", "Gym", "", true, "Still needs an amount." },
    { "Complete", "Rent", "$1,200.50", true,
        "Fills in this month\u2019s occurrence if its day has passed, then keeps going." },
};

INSTANTIATE_TEST_SUITE_P(
    Rules, Hints, ::testing::ValuesIn(hints), [](const auto &c) { return std::string(c.param.name); });

// The anchor menu follows the frequency, and a switch brings the anchor into the new range.
struct AnchorSwitch {
    const char *name;
    // Frequencies are menu positions, in the order of frequencyLabels(): 0 monthly, 1 quarterly, 2
    // weekly.
    int fromFrequency;
    // A menu position from 0, whereas the anchor expected below counts from 1: index 27 is day 28.
    int fromAnchorIndex;
    int toFrequency;
    int anchor;
    const char *label;
};

class AnchorSwitches : public RulesSection, public ::testing::WithParamInterface<AnchorSwitch>
{
};

// The first frequency is chosen before the anchor because the index is looked up in that
// frequency's menu. Monthly at index 27 gives anchor 28; the switch to weekly brings it down to 7,
// which the menu shows as Saturday at index 6.
TEST_P(AnchorSwitches, ClampTheAnchorSoTheMenuShowsWhatIsSaved)
{
    const AnchorSwitch &c = GetParam();
    account("Bank");
    settle();
    form().chooseFrequency(c.fromFrequency);
    form().chooseAnchor(c.fromAnchorIndex);
    form().chooseFrequency(c.toFrequency);
    EXPECT_EQ(form().anchor(), c.anchor);
    // A negative index would mean that no entry matches the anchor, and at() on the next line must
    // not be given one.
    ASSERT_GE(form().anchorIndex(), 0);
    EXPECT_EQ(form().anchorLabels().at(form().anchorIndex()), QString::fromUtf8(c.label));

    fillValid(form());
    form().open();
    ASSERT_TRUE(form().confirm());
    // The anchor in the file has to equal the one the menu showed, not the one chosen before the
    // switch.
    EXPECT_EQ(reopened()->recurringRules().first()->anchor(), c.anchor);
}

// An anchor that fits the new range keeps its number and only changes meaning: Thursday is weekday
// 5 and becomes day 5, and the 3rd becomes Tuesday.
const AnchorSwitch anchorSwitches[] = {
    { "MonthlyOnThe28thBecomesWeeklyOnSaturday", 0, 27, 2, 7, "Saturday" },
    { "WeeklyOnThursdayBecomesMonthlyOnDay5", 2, 4, 0, 5, "Day 5" },
    { "QuarterlyOnThe31stBecomesMonthly", 1, 30, 0, 31, "Day 31" },
    { "WeeklyOnSundayBecomesQuarterlyOnDay1", 2, 0, 1, 1, "Day 1" },
    { "MonthlyOnThe3rdBecomesWeeklyOnTuesday", 0, 2, 2, 3, "Tuesday" },
};

INSTANTIATE_TEST_SUITE_P(Rules, AnchorSwitches, ::testing::ValuesIn(anchorSwitches),
    [](const auto &c) { return std::string(c.param.name); });

TEST_F(RulesSection, TheAnchorMenuListsDaysOrWeekdaysFromSunday)
{
    EXPECT_EQ(form().frequencyLabels(), QStringList({ u"Monthly"_qs, u"Quarterly"_qs, u"Weekly"_qs }));
    EXPECT_EQ(form().anchorLabels().size(), 31);
    EXPECT_EQ(form().anchorLabels().first(), u"Day 1"_qs);
    EXPECT_EQ(form().anchorLabels().last(), u"Day 31"_qs);
    EXPECT_EQ(form().anchorIndex(), 0);
    form().chooseFrequency(2);
    EXPECT_EQ(form().anchorLabels(), rules().weekdayNames());
    // Choices out of range change nothing.
    form().chooseAnchor(7);
    // The weekly menu has positions 0 to 6 and there are three frequencies, so 7 and 3 are each
    // the first value past the end.
    form().chooseFrequency(3);
    EXPECT_EQ(form().anchor(), 1);
    EXPECT_EQ(form().frequency(), weekly);
}

TEST_F(RulesSection, ARuleStoredWithAnAnchorOutOfRangeOpensOnTheDayItStandsFor)
{
    RecurringRule *rule = storedRule(store(), "Rent", monthly, 0, account("Bank"));
    settle();
    rules().edit(0);
    // The form works on the store's own record, so saving changes this rule and doesn't add
    // another.
    ASSERT_EQ(form().editingRule(), rule);
    EXPECT_EQ(form().anchor(), 1);
    EXPECT_EQ(form().anchorLabels().at(form().anchorIndex()), u"Day 1"_qs);
}

TEST_F(RulesSection, ACategoryNeverOutlivesAKindItDoesNotFit)
{
    account("Bank");
    settle();
    // The row is looked up by label each time, since the chips offered change with the kind.
    form().tapCategory(rowOf(form().categoryChips(), u"Groceries"_qs));
    ASSERT_EQ(selected(form().categoryChips()), QStringList { u"Groceries"_qs });
    form().chooseKind(u"income"_qs);
    EXPECT_EQ(form().category(), nullptr);
    EXPECT_TRUE(labels(form().categoryChips()).contains(u"Salary"_qs));
    EXPECT_FALSE(labels(form().categoryChips()).contains(u"Groceries"_qs));
    form().chooseKind(u"expense"_qs);
    // Going back to expense doesn't bring Groceries back; the choice was dropped, not hidden.
    EXPECT_EQ(form().category(), nullptr);
    // A second tap drops the category; the account chip only sets.
    form().tapCategory(rowOf(form().categoryChips(), u"Groceries"_qs));
    form().tapCategory(rowOf(form().categoryChips(), u"Groceries"_qs));
    EXPECT_EQ(form().category(), nullptr);
    form().tapAccount(0);
    form().tapAccount(0);
    EXPECT_EQ(selected(form().accountChips()), QStringList { u"Bank"_qs });
}

// Whatever is not income is treated like an expense here, in the categories offered and in the red
// icon, while the form still reports the stored kind.
TEST_F(RulesSection, ATransferRuleSelectsNeitherKindAndIsOfferedExpenseCategories)
{
    storedRule(store(), "Savings", monthly, 1, account("Bank"), TransactionKind::transfer);
    settle();
    rules().edit(0);
    EXPECT_EQ(form().kindName(), u"transfer"_qs);
    EXPECT_TRUE(labels(form().categoryChips()).contains(u"Groceries"_qs));
    EXPECT_FALSE(labels(form().categoryChips()).contains(u"Salary"_qs));
    EXPECT_EQ(rules().rows()->rows().first().iconTint, SectionRowModel::Tint::red);
}

TEST_F(RulesSection, AccountChipsNameTheirCurrencyWhileSeveralAreInPlay)
{
    account("Bank", QStringLiteral("EUR"));
    account("Cash");
    settle();
    // Cash is in the fixture's default currency and stays bare; only the account in a different
    // one is marked.
    EXPECT_EQ(labels(form().accountChips()), QStringList({ u"Bank · EUR"_qs, u"Cash"_qs }));
    EXPECT_EQ(form().accountChips()->rows().first().icon, u"creditcard"_qs);
}

TEST_F(RulesSection, AnAddMakesWhatIsDueAndKeepsKindFrequencyAndAnchorForTheNextRule)
{
    account("Bank");
    settle();
    EXPECT_TRUE(rules().hasAccounts());
    form().open();
    fillValid(form());
    form().chooseKind(u"income"_qs);
    // Comes after the kind, because Salary is offered only once the form is set to income.
    form().tapCategory(rowOf(form().categoryChips(), u"Salary"_qs));
    // Position 9 is day 10, which lies before the fixture's 15th and so is due straight away.
    form().chooseAnchor(9);
    EXPECT_EQ(form().confirmTitle(), u"Add"_qs);
    ASSERT_TRUE(form().confirm());

    EXPECT_FALSE(form().isOpen());
    // A successful add clears what belongs to that one rule, while kind and anchor stay for the
    // next.
    EXPECT_EQ(form().name(), QString());
    EXPECT_EQ(form().amountText(), QString());
    EXPECT_EQ(form().category(), nullptr);
    EXPECT_EQ(form().account(), nullptr);
    EXPECT_EQ(form().kindName(), u"income"_qs);
    EXPECT_EQ(form().anchor(), 10);

    // The 10th has passed this month: its occurrence is there at once, and in the file.
    auto next = reopened();
    ASSERT_EQ(next->recurringRules().size(), 1);
    const RecurringRule *rule = next->recurringRules().first();
    EXPECT_EQ(rule->note(), QString());
    EXPECT_EQ(rule->kindValue(), TransactionKind::income);
    EXPECT_EQ(rule->category()->name(), u"Salary"_qs);
    EXPECT_EQ(madeDays(rule), QStringList { u"2024-03-10"_qs });
}

TEST_F(RulesSection, AnEditKeepsTheRulesNoteAndItsTransactions)
{
    RecurringRule *rule = storedRule(store(), "Rent", monthly, 1, account("Bank"));
    // The occurrence of 1 March, made when the rule was stored; the edit must neither rename nor
    // repeat it.
    ASSERT_EQ(rule->transactions().size(), 1);
    settle();
    rules().edit(0);
    EXPECT_EQ(form().confirmTitle(), u"Save"_qs);
    EXPECT_EQ(form().amountText(), u"900"_qs);
    form().setName(u"Flat"_qs);
    form().setAmountText(u"950.5"_qs);
    ASSERT_TRUE(form().confirm());
    EXPECT_FALSE(form().isOpen());

    auto next = reopened();
    const RecurringRule *saved = next->recurringRules().first();
    EXPECT_EQ(saved->name(), u"Flat"_qs);
    EXPECT_EQ(saved->amount(), dec("950.5"));
    EXPECT_EQ(saved->note(), u"standing order"_qs);
    ASSERT_EQ(next->transactions().size(), 1);
    // Transactions already made keep the name they were made with; the new one is for the rule
    // alone.
    EXPECT_EQ(next->transactions().first()->name(), u"Rent"_qs);
}

TEST_F(RulesSection, CancelKeepsWhatWasTypedAndTheNextOpenIsAnAdd)
{
    storedRule(store(), "Rent", monthly, 1, account("Bank"));
    settle();
    rules().edit(0);
    form().cancel();
    EXPECT_FALSE(form().isOpen());
    form().open();
    EXPECT_FALSE(form().isEditing());
    EXPECT_EQ(form().name(), u"Rent"_qs);
    // The add succeeds without choosing an account again, so cancelling kept that as well. It
    // makes a second Rent and leaves the first untouched.
    ASSERT_TRUE(form().confirm());
    EXPECT_EQ(reopened()->recurringRules().size(), 2);
}

TEST_F(RulesSection, PauseAndResumeFromTheRow)
{
    RecurringRule *rule = storedRule(store(), "Gym", weekly, 2, account("Bank"));
    ASSERT_EQ(madeDays(rule), QStringList({ u"2024-03-04"_qs, u"2024-03-11"_qs }));
    settle();
    rules().togglePause(0);
    EXPECT_FALSE(reopened()->recurringRules().first()->isActive());
    EXPECT_EQ(rules().rows()->rows().first().toggleTitle, u"Resume"_qs);
    EXPECT_TRUE(subtitles(*rules().rows()).first().endsWith(u" · paused"));

    // Three Mondays later, resuming makes nothing for them; the next one comes when it is due.
    m_clock.set(utc(2024, 4, 3));
    rules().togglePause(0);
    EXPECT_TRUE(rule->isActive());
    // The Mondays skipped are 18 March, 25 March and 1 April. Filling them in on resuming would
    // charge for the time the rule was paused.
    EXPECT_EQ(madeDays(rule), QStringList({ u"2024-03-04"_qs, u"2024-03-11"_qs }));
    EXPECT_EQ(rules().rows()->rows().first().icon, u"arrow.triangle.2.circlepath"_qs);
    m_clock.set(utc(2024, 4, 8));
    // Opening the store on the 8th is what makes that day's occurrence, so it is looked for in the
    // reopened store and not in the rule held above.
    EXPECT_EQ(madeDays(reopened()->recurringRules().first()),
        QStringList({ u"2024-03-04"_qs, u"2024-03-11"_qs, u"2024-04-08"_qs }));
}

TEST_F(RulesSection, TheFormsDeleteTakesTwoPressesAndClosesIt)
{
    storedRule(store(), "Rent", monthly, 1, account("Bank"));
    settle();
    rules().edit(0);
    // Has to be watching before the first press, as it counts both changes: once when the delete
    // is armed and once when the second press disarms it.
    QSignalSpy armed(&form(), &RuleForm::deleteArmedChanged);
    form().pressDelete();
    EXPECT_TRUE(form().deleteArmed());
    EXPECT_EQ(store().recurringRules().size(), 1);
    form().pressDelete();
    EXPECT_FALSE(form().deleteArmed());
    EXPECT_FALSE(form().isOpen());
    EXPECT_EQ(form().name(), u"Rent"_qs);
    EXPECT_TRUE(reopened()->recurringRules().isEmpty());
    // The transaction it made stays.
    EXPECT_EQ(reopened()->transactions().size(), 1);
    EXPECT_EQ(armed.size(), 2);
}

TEST_F(RulesSection, ARuleDeletedFromItsRowTakesItsOpenFormWithIt)
{
    storedRule(store(), "Rent", monthly, 1, account("Bank"));
    storedRule(store(), "Gym", weekly, 2, store().accounts().first());
    settle();
    rules().edit(1);
    ASSERT_EQ(form().name(), u"Rent"_qs);
    rules().remove(1);
    EXPECT_FALSE(form().isOpen());
    EXPECT_EQ(form().editingRule(), nullptr);
    // After its rule is gone the closed form must refuse to save, or the deleted rule could come
    // back.
    EXPECT_FALSE(form().confirm());
    // Removing another rule leaves an open form open.
    rules().edit(0);
    // Tea sorts after Gym, so it becomes row 1 while the form is editing row 0.
    store().addRecurringRule(u"Tea"_qs, 3, TransactionKind::expense, {}, weekly, 3, utc(2024, 3, 15), nullptr,
        nullptr, utc(2024, 3, 15));
    settle();
    rules().remove(1);
    EXPECT_TRUE(form().isOpen());
    EXPECT_EQ(form().editingRule(), store().recurringRules().first());
}

TEST_F(RulesSection, AChosenCategoryOrAccountThatIsDeletedIsNoLongerChosen)
{
    AccountRecord *cash = account("Cash");
    CategoryRecord *mine = store().addCategory(u"Books"_qs, u"book"_qs, false);
    settle();
    form().tapAccount(rowOf(form().accountChips(), u"Cash"_qs));
    form().tapCategory(rowOf(form().categoryChips(), u"Books"_qs));
    form().setName(u"Club"_qs);
    form().setAmountText(u"10"_qs);
    ASSERT_TRUE(form().isValid());
    // The form still has this account chosen, so it must let go of it once the models have settled
    // and not keep a pointer to a removed record.
    ASSERT_TRUE(store().remove(cash));
    ASSERT_TRUE(store().remove(mine));
    settle();
    EXPECT_EQ(form().account(), nullptr);
    EXPECT_EQ(form().category(), nullptr);
    // Only the account is missed, as the category is optional; name and amount stay as typed.
    EXPECT_EQ(form().hint(), u"Still needs an account."_qs);
    EXPECT_FALSE(rules().hasAccounts());
}

TEST_F(RulesSection, AFailedAddKeepsTheFormOpenAndTryingAgainSavesOnce)
{
    account("Bank");
    settle();
    form().open();
    fillValid(form());
    {
        // Inserts into the rules' table fail only while this object lives, so the block's end is
        // what lets the second confirm() succeed.
        Refusal refusal(storePath(), "INSERT", "RecurringRule");
        EXPECT_FALSE(form().confirm());
    }
    EXPECT_TRUE(form().isOpen());
    EXPECT_TRUE(form().message().startsWith(u"Couldn't save: "));
    EXPECT_EQ(form().name(), u"Rent"_qs);
    // A failed save must leave no rule behind in memory, or trying again would end with two.
    EXPECT_TRUE(store().recurringRules().isEmpty());
    ASSERT_TRUE(form().confirm());
    EXPECT_EQ(form().message(), QString());
    EXPECT_EQ(reopened()->recurringRules().size(), 1);
}

TEST_F(RulesSection, ARefusedPauseOrDeleteSaysSoUnderTheList)
{
    storedRule(store(), "Rent", monthly, 1, account("Bank"));
    settle();
    {
        Refusal refusal(storePath(), "UPDATE", "RecurringRule");
        rules().togglePause(0);
    }
    EXPECT_TRUE(rules().message().startsWith(u"Couldn't save: "));
    // The refused change must not stick in memory either: the rule stays active, matching the
    // file.
    EXPECT_TRUE(store().recurringRules().first()->isActive());
    {
        Refusal refusal(storePath(), "DELETE", "RecurringRule");
        rules().remove(0);
    }
    EXPECT_EQ(store().recurringRules().size(), 1);
    // The next action that succeeds clears the message left by the refused one.
    rules().togglePause(0);
    EXPECT_EQ(rules().message(), QString());
}

TEST_F(RulesSection, WithoutAccountsTheSectionOffersNoForm)
{
    store();
    settle();
    EXPECT_FALSE(rules().hasAccounts());
    // The form itself opens with or without accounts; it is hasAccounts() that tells whether to
    // offer it, and it follows as soon as an account is added.
    form().open();
    EXPECT_TRUE(form().isOpen());
    account("Bank");
    settle();
    EXPECT_TRUE(rules().hasAccounts());
}

} // namespace
