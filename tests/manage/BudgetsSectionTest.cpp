/*
 * Drives the budgets section through its list of rows, the form that adds a budget and the card
 * that edits one. The tests fill the store, call settle() before reading the section, act on the
 * form or the card, and compare what these show with what the store kept. reopened() is used
 * wherever a result must have reached the file and not just the screen. Two rules run through the
 * tests: a category has at most one budget in each currency, and a budget without a currency code
 * counts as one in the app currency.
 */
#include "QtPrinters.h"
#include "SectionFixture.h"

#include <QSignalSpy>

namespace {

using BudgetsSection = SectionFixture;

TEST_F(BudgetsSection, RowsShowTheCategoryAndTheLimitInTheBudgetsOwnCurrency)
{
    account("Bank");
    // The third argument is the carry-over flag and the last one the budget's own currency code.
    // With std::nullopt the budget follows the app currency, so 250 shows as $250.00.
    store().addBudget(category("Groceries"), dec("250"), true, std::nullopt);
    // A null category makes the Uncategorised row, with its tag icon and gray hue. The amount
    // gains grouping and two decimals: 1234.5 shows as $1,234.50.
    store().addBudget(nullptr, dec("1234.5"), false, std::nullopt);
    // Set while the accounts spoke euros too.
    store().addBudget(category("Fuel"), dec("80"), true, QStringLiteral("EUR"));
    settle();
    // Used only up to the next settle(); the later checks ask the model for its rows again.
    const QList<SectionRowModel::Row> &rows = budgets().rows()->rows();
    // An assertion, because the indexes 0 to 2 below would run past a shorter list.
    ASSERT_EQ(titles(*budgets().rows()), QStringList({ u"Groceries"_qs, u"Uncategorised"_qs, u"Fuel"_qs }));
    EXPECT_EQ(rows[0].icon, u"cart"_qs);
    EXPECT_EQ(rows[0].hue, category("Groceries")->hue());
    EXPECT_EQ(rows[1].icon, u"tag"_qs);
    EXPECT_EQ(rows[1].hue, CategoryHue::gray);
    EXPECT_EQ(amounts(*budgets().rows()), QStringList({ u"$250.00"_qs, u"$1,234.50"_qs, u"€80.00"_qs }));
    // One balance currency: no tags.
    EXPECT_EQ(rows[2].tag, QString());

    // A second account currency brings the tags on, and then only for a budget with a code of its
    // own: Fuel shows EUR while Groceries stays bare.
    account("Euros", QStringLiteral("EUR"));
    settle();
    EXPECT_EQ(budgets().rows()->rows()[2].tag, u"EUR"_qs);
    EXPECT_EQ(budgets().rows()->rows()[0].tag, QString());
}

// An empty hint marks a form that is complete; the test derives its other expectations from that.
struct NewBudgetHint {
    const char *name;
    bool chooseCategory;
    const char *limit;
    const char *hint;
};

class NewBudgetHints : public BudgetsSection, public ::testing::WithParamInterface<NewBudgetHint>
{
};

// Checks that the hint, canAdd(), the result of add() and the stored budgets agree. add() is
// called in the incomplete cases too, so "abc" must give a hint, return false and leave no budget
// in the file.
TEST_P(NewBudgetHints, SayWhatAddStillNeeds)
{
    const NewBudgetHint &c = GetParam();
    account("Bank");
    settle();
    if (c.chooseCategory)
        newBudget().chooseCategory(rowOf(newBudget().categoryTitles(), "Groceries"));
    newBudget().setLimitText(QString::fromUtf8(c.limit));
    EXPECT_EQ(newBudget().hint(), QString::fromUtf8(c.hint));
    // For "12.5" the hint is empty, so adding must succeed and leave one budget; for "0" it is
    // not, so adding must fail and leave none.
    const bool complete = QString::fromUtf8(c.hint).isEmpty();
    EXPECT_EQ(newBudget().canAdd(), complete);
    EXPECT_EQ(newBudget().add(), complete);
    EXPECT_EQ(reopened()->budgets().size(), complete ? 1 : 0);
}

// The category is asked for first: a limit of 50 without one still gets the category hint. Empty,
// zero, negative and unreadable limits share the second hint.
const NewBudgetHint newBudgetHints[] = {
    { "NothingChosen", false, "", "Pick a category, then set its monthly limit." },
    { "ALimitButNoCategory", false, "50", "Pick a category, then set its monthly limit." },
    { "NoLimit", true, "", "Type a limit to enable Add." },
    { "ZeroLimit", true, "0", "Type a limit to enable Add." },
    { "NegativeLimit", true, "-5", "Type a limit to enable Add." },
    { "LettersOnly", true, "abc", "Type a limit to enable Add." },
    { "APositiveLimit", true, "12.5", "" },
};

// The name becomes part of the test's name, so GoogleTest needs it to be unique and free of spaces
// and punctuation.
INSTANTIATE_TEST_SUITE_P(Budgets, NewBudgetHints, ::testing::ValuesIn(newBudgetHints),
    [](const auto &c) { return std::string(c.param.name); });

TEST_F(BudgetsSection, AnAddCarriesOverStoresNoCodeInOneCurrencyAndEmptiesTheForm)
{
    account("Bank");
    settle();
    EXPECT_FALSE(newBudget().showsCurrencyMenu());
    // The form offers expense categories only, which leaves Salary out.
    EXPECT_FALSE(newBudget().categoryTitles().contains(u"Salary"_qs));
    // The count follows from the categories the store starts with, so a change to that set changes
    // it here.
    EXPECT_EQ(newBudget().categoryTitles().size(), 34);
    newBudget().chooseCategory(rowOf(newBudget().categoryTitles(), "Groceries"));
    EXPECT_EQ(newBudget().categoryName(), u"Groceries"_qs);
    EXPECT_EQ(newBudget().categorySymbol(), u"cart"_qs);
    newBudget().setLimitText(u"300"_qs);
    ASSERT_TRUE(newBudget().add());
    // A successful add clears the category and the limit, and Groceries leaves the menu because it
    // now has its budget.
    EXPECT_FALSE(newBudget().hasCategory());
    EXPECT_EQ(newBudget().limitText(), QString());
    EXPECT_FALSE(newBudget().categoryTitles().contains(u"Groceries"_qs));

    // Kept in a variable so that the store outlives the record pointer taken from it below.
    auto next = reopened();
    ASSERT_EQ(next->budgets().size(), 1);
    const BudgetRecord *budget = next->budgets().first();
    EXPECT_EQ(budget->monthlyLimit(), dec("300"));
    EXPECT_TRUE(budget->carriesOver());
    // With one currency in use the form stores no code, so the budget goes on following the app
    // currency.
    EXPECT_EQ(budget->currencyCode(), std::nullopt);
}

// Which categories the new-budget form offers, for the currency it works in.
struct Offer {
    const char *name;
    bool twoCurrencies;
    const char *chosenCurrency;
    bool groceriesOffered;
    bool fuelOffered;
    const char *storedCode;
};

class Offers : public BudgetsSection, public ::testing::WithParamInterface<Offer>
{
};

// The menu leaves out categories that already have a budget in the form's currency, and a new
// budget is stored in that same currency. Each case checks both sides, first the offer and then
// the stored code.
TEST_P(Offers, FollowTheFormsOneCurrency)
{
    const Offer &c = GetParam();
    account("Bank");
    // The euro account is what makes the currency menu show; its pointer is kept so that some
    // cases can remove it again.
    AccountRecord *euros = account("Euros", QStringLiteral("EUR"));
    // Groceries has a budget in the app currency, Fuel one in euros.
    store().addBudget(category("Groceries"), dec("250"), true, std::nullopt);
    store().addBudget(category("Fuel"), dec("80"), true, QStringLiteral("EUR"));
    settle();
    // A currency chosen while the menu showed.
    newBudget().chooseCurrency(QString::fromUtf8(c.chosenCurrency));
    // Removing the only euro account leaves one currency and hides the menu, while the choice made
    // above has already been passed to the form.
    if (!c.twoCurrencies) {
        ASSERT_TRUE(store().remove(euros));
        settle();
    }
    EXPECT_EQ(newBudget().showsCurrencyMenu(), c.twoCurrencies);
    const QStringList offered = newBudget().categoryTitles();
    EXPECT_EQ(offered.contains(u"Groceries"_qs), c.groceriesOffered);
    EXPECT_EQ(offered.contains(u"Fuel"_qs), c.fuelOffered);
    // Pets has no budget in either currency, so it is offered in all the cases and can serve for
    // the add below.
    EXPECT_TRUE(offered.contains(u"Pets"_qs));

    newBudget().chooseCategory(rowOf(offered, "Pets"));
    // The menu opens on the category chosen.
    EXPECT_EQ(newBudget().categoryIndex(), rowOf(offered, "Pets"));
    newBudget().setLimitText(u"40"_qs);
    ASSERT_TRUE(newBudget().add());
    auto next = reopened();
    // The new budget comes after the two added at the start, so it is the last.
    const BudgetRecord *added = next->budgets().last();
    EXPECT_EQ(added->category()->name(), u"Pets"_qs);
    // "(none)" stands for a missing code, so that the optional can be compared with the text in
    // the table.
    EXPECT_EQ(added->currencyCode().value_or(u"(none)"_qs), QString::fromUtf8(c.storedCode));
}

// In the app currency Groceries is taken, in euros Fuel is, and in pounds neither. In the last
// case GBP was chosen but the menu is hidden, so the form works as in the first: Groceries is left
// out and no code is stored.
const Offer offers[] = {
    { "AppCurrencyLeavesOutGroceries", true, "", false, true, "(none)" },
    { "EurosLeaveOutFuel", true, "EUR", true, false, "EUR" },
    { "PoundsOfferBoth", true, "GBP", true, true, "GBP" },
    { "AHiddenMenuMeansTheAppCurrencyWhateverWasChosen", false, "GBP", false, true, "(none)" },
};

INSTANTIATE_TEST_SUITE_P(
    Budgets, Offers, ::testing::ValuesIn(offers), [](const auto &c) { return std::string(c.param.name); });

// Income categories get no budget in the loop, and the form still counts as full, so they play no
// part in everyCategoryHasBudget().
TEST_F(BudgetsSection, WhenEveryExpenseCategoryHasABudgetTheFormSaysSo)
{
    account("Bank");
    for (CategoryRecord *each : store().categories()) {
        if (!each->isIncome())
            store().addBudget(each, dec("10"), true, std::nullopt);
    }
    settle();
    EXPECT_TRUE(newBudget().everyCategoryHasBudget());
    // Removing one budget frees one category, which is then the only one on offer.
    ASSERT_TRUE(store().remove(store().budgets().first()));
    settle();
    EXPECT_FALSE(newBudget().everyCategoryHasBudget());
    EXPECT_EQ(newBudget().categoryTitles().size(), 1);
}

// Changing the currency keeps a category already chosen, even one the new currency's menu would
// leave out. So the menu alone can't prevent a duplicate, and add() has to check for it.
TEST_F(BudgetsSection, AnAddForACategoryThatHasABudgetInThatCurrencyIsRefusedAndKeepsWhatWasTyped)
{
    account("Bank");
    account("Euros", QStringLiteral("EUR"));
    store().addBudget(category("Groceries"), dec("250"), true, std::nullopt);
    settle();
    newBudget().chooseCurrency(u"EUR"_qs);
    newBudget().chooseCategory(rowOf(newBudget().categoryTitles(), "Groceries"));
    newBudget().setLimitText(u"90"_qs);
    // Back to the app currency, in which Groceries already has its budget.
    newBudget().chooseCurrency(QString());
    EXPECT_FALSE(newBudget().add());
    // The existing budget has no code, yet the sentence names the app currency, USD.
    EXPECT_EQ(newBudget().message(), u"Groceries already has a USD budget."_qs);
    EXPECT_EQ(newBudget().categoryName(), u"Groceries"_qs);
    EXPECT_EQ(newBudget().limitText(), u"90"_qs);
    EXPECT_EQ(reopened()->budgets().size(), 1);

    // The refused add kept Groceries and 90, so changing the currency back is enough for the add
    // to succeed, and success clears the message.
    newBudget().chooseCurrency(u"EUR"_qs);
    ASSERT_TRUE(newBudget().add());
    EXPECT_EQ(newBudget().message(), QString());
    EXPECT_EQ(reopened()->budgets().size(), 2);
}

TEST_F(BudgetsSection, TheEditCardOpensWithThePlainLimitAndSavesItUnchanged)
{
    account("Bank");
    store().addBudget(category("Groceries"), dec("1234.5"), true, std::nullopt);
    settle();
    budgets().edit(0);
    EXPECT_TRUE(card().isOpen());
    EXPECT_EQ(budgets().editingRow(), 0);
    EXPECT_EQ(card().title(), u"Groceries"_qs);
    // The field holds the bare number, without the sign, grouping or padding of the row's
    // $1,234.50, so saving it untouched gives back exactly 1234.5.
    EXPECT_EQ(card().limitText(), u"1234.5"_qs);
    EXPECT_FALSE(card().showsCurrencyMenu());
    ASSERT_TRUE(card().save());
    EXPECT_FALSE(card().isOpen());
    // No row is being edited once the card is closed, which the section reports as -1.
    EXPECT_EQ(budgets().editingRow(), -1);
    EXPECT_EQ(reopened()->budgets().first()->monthlyLimit(), dec("1234.5"));
}

struct CardLimit {
    const char *text;
    bool saves;
};

class CardLimits : public BudgetsSection, public ::testing::WithParamInterface<CardLimit>
{
};

// A refused save leaves the card open and the stored limit at 100; an accepted one closes the
// card.
TEST_P(CardLimits, SaveOnlyALimitAboveZero)
{
    account("Bank");
    store().addBudget(category("Groceries"), dec("100"), true, std::nullopt);
    settle();
    budgets().edit(0);
    card().setLimitText(QString::fromUtf8(GetParam().text));
    EXPECT_EQ(card().canSave(), GetParam().saves);
    EXPECT_EQ(card().save(), GetParam().saves);
    EXPECT_EQ(card().isOpen(), !GetParam().saves);
    EXPECT_EQ(reopened()->budgets().first()->monthlyLimit(), GetParam().saves ? dec("75.25") : dec("100"));
}

// A typed currency sign is accepted: "$75.25" saves the same 75.25 as the plain number.
INSTANTIATE_TEST_SUITE_P(Budgets, CardLimits,
    ::testing::Values(CardLimit { "", false }, CardLimit { "0", false }, CardLimit { "-5", false },
        CardLimit { "abc", false }, CardLimit { "75.25", true }, CardLimit { "$75.25", true }));

TEST_F(BudgetsSection, CarryOverIsSavedByTheSwitchAloneAndKeptWhenTheCardIsCancelled)
{
    account("Bank");
    store().addBudget(category("Groceries"), dec("100"), true, std::nullopt);
    settle();
    budgets().edit(0);
    EXPECT_TRUE(card().carriesOver());
    card().setLimitText(u"500"_qs);
    // The switch writes at once, without save(). The file is read before cancel() to show that the
    // switch alone did it, and again afterwards to show that cancelling drops the typed 500 but
    // doesn't turn carry-over back on.
    card().setCarriesOver(false);
    EXPECT_FALSE(reopened()->budgets().first()->carriesOver());
    card().cancel();
    auto next = reopened();
    EXPECT_FALSE(next->budgets().first()->carriesOver());
    EXPECT_EQ(next->budgets().first()->monthlyLimit(), dec("100"));
}

TEST_F(BudgetsSection, ASaveThatWouldMakeASecondBudgetInACurrencyIsRefusedWithItsSentence)
{
    account("Bank");
    account("Euros", QStringLiteral("EUR"));
    store().addBudget(category("Groceries"), dec("250"), true, std::nullopt);
    store().addBudget(category("Groceries"), dec("90"), true, QStringLiteral("EUR"));
    settle();
    // Rows follow the order of adding, so row 1 is the euro budget.
    budgets().edit(1);
    ASSERT_TRUE(card().showsCurrencyMenu());
    EXPECT_EQ(card().currency(), u"EUR"_qs);
    card().setLimitText(u"95"_qs);
    // The empty string chooses the app currency, where the budget of 250 already is.
    card().chooseCurrency(QString());
    EXPECT_FALSE(card().save());
    EXPECT_EQ(card().message(), u"Groceries already has a USD budget."_qs);
    EXPECT_TRUE(card().isOpen());
    EXPECT_EQ(card().limitText(), u"95"_qs);
    EXPECT_EQ(describeBudgets(), QStringList({ u"Groceries 250 (none)"_qs, u"Groceries 90 EUR"_qs }));

    // Into a free currency: the limit and the code change together.
    card().chooseCurrency(u"GBP"_qs);
    // The 95 typed before the refusal is still in the card and is saved with the new code.
    ASSERT_TRUE(card().save());
    EXPECT_EQ(describeBudgets(), QStringList({ u"Groceries 250 (none)"_qs, u"Groceries 95 GBP"_qs }));
}

TEST_F(BudgetsSection, AFailedSaveChangesNeitherFieldAndKeepsTheCardOpen)
{
    account("Bank");
    account("Euros", QStringLiteral("EUR"));
    store().addBudget(category("Groceries"), dec("250"), true, std::nullopt);
    settle();
    budgets().edit(0);
    card().setLimitText(u"300"_qs);
    card().chooseCurrency(u"EUR"_qs);
    {
        // Updates of budgets fail while this object lives; the braces end it, so the second save
        // below goes through.
        Refusal refusal(storePath(), "UPDATE", "BudgetRecord");
        EXPECT_FALSE(card().save());
    }
    EXPECT_TRUE(card().message().startsWith(u"Couldn't save: "));
    EXPECT_TRUE(card().isOpen());
    EXPECT_EQ(describeBudgets(), QStringList { u"Groceries 250 (none)"_qs });
    // The card still holds both edits, so the same save now stores 300 and EUR together.
    ASSERT_TRUE(card().save());
    EXPECT_EQ(describeBudgets(), QStringList { u"Groceries 300 EUR"_qs });
}

TEST_F(BudgetsSection, WithOneCurrencyASaveKeepsTheStoredCode)
{
    account("Bank");
    store().addBudget(category("Groceries"), dec("250"), true, QStringLiteral("EUR"));
    settle();
    budgets().edit(0);
    EXPECT_EQ(card().currency(), u"EUR"_qs);
    // With a single account currency the card has no menu, so this choice must not count: the save
    // changes the limit to 260 and leaves EUR in place.
    card().chooseCurrency(QString());
    card().setLimitText(u"260"_qs);
    ASSERT_TRUE(card().save());
    EXPECT_EQ(describeBudgets(), QStringList { u"Groceries 260 EUR"_qs });
}

TEST_F(BudgetsSection, TheCardsDeleteTakesTwoPressesAndClosesIt)
{
    account("Bank");
    store().addBudget(category("Groceries"), dec("250"), true, std::nullopt);
    store().addBudget(nullptr, dec("5"), true, std::nullopt);
    settle();
    budgets().edit(1);
    EXPECT_EQ(card().title(), u"Uncategorised"_qs);
    // The first press only arms the button, and the file still holds both budgets; the second one
    // deletes.
    card().pressDelete();
    EXPECT_TRUE(card().deleteArmed());
    EXPECT_EQ(reopened()->budgets().size(), 2);
    card().pressDelete();
    EXPECT_FALSE(card().isOpen());
    EXPECT_FALSE(card().deleteArmed());
    EXPECT_EQ(describeBudgets(), QStringList { u"Groceries 250 (none)"_qs });
}

TEST_F(BudgetsSection, AnOpenCardFollowsItsBudgetAndOnlyItsOwnDeletionClosesIt)
{
    account("Bank");
    store().addBudget(category("Groceries"), dec("250"), true, std::nullopt);
    store().addBudget(category("Fuel"), dec("80"), true, std::nullopt);
    settle();
    budgets().edit(1);
    ASSERT_EQ(card().title(), u"Fuel"_qs);
    // Fuel moves up from row 1 to row 0. The card must follow the budget itself, since the old row
    // number no longer points to it.
    budgets().remove(0);
    EXPECT_TRUE(card().isOpen());
    EXPECT_EQ(budgets().editingRow(), 0);
    // Its category deleted takes the budget, and the card, with it.
    ASSERT_TRUE(store().remove(category("Fuel")));
    settle();
    EXPECT_FALSE(card().isOpen());
    // With its budget gone the card has nothing to write to, and save() must return false.
    EXPECT_FALSE(card().save());
    EXPECT_TRUE(reopened()->budgets().isEmpty());
}

TEST_F(BudgetsSection, AChosenCategoryThatIsDeletedIsNoLongerChosen)
{
    account("Bank");
    CategoryRecord *books = store().addCategory(u"Books"_qs, u"book"_qs, false);
    settle();
    newBudget().chooseCategory(rowOf(newBudget().categoryTitles(), "Books"));
    newBudget().setLimitText(u"20"_qs);
    ASSERT_TRUE(newBudget().canAdd());
    // The form was ready to add. Deleting the category must take the choice away, or add() would
    // work on a record that no longer exists.
    ASSERT_TRUE(store().remove(books));
    settle();
    EXPECT_FALSE(newBudget().hasCategory());
    EXPECT_FALSE(newBudget().add());
    EXPECT_EQ(newBudget().hint(), u"Pick a category, then set its monthly limit."_qs);
}

TEST_F(BudgetsSection, ARefusedDeleteFromARowSaysSo)
{
    account("Bank");
    store().addBudget(category("Groceries"), dec("250"), true, std::nullopt);
    settle();
    {
        // Row deletions have no card to report through, so the section's own message carries the
        // failure; the row stays, and the next successful removal clears the message.
        Refusal refusal(storePath(), "DELETE", "BudgetRecord");
        budgets().remove(0);
    }
    EXPECT_TRUE(budgets().message().startsWith(u"Couldn't save: "));
    EXPECT_EQ(budgets().rows()->count(), 1);
    budgets().remove(0);
    EXPECT_EQ(budgets().message(), QString());
    EXPECT_EQ(budgets().rows()->count(), 0);
}

} // namespace
