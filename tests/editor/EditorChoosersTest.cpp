/*
 * Drives the choosers of the transaction editor and checks both sides of them: what the chips and
 * menus offer, and what ends up in the draft and the store. Each test opens a form with
 * quickAdd(), then taps chips by row or fills in one of the rows that add a new record. The
 * results are read back through draft(), labels() and selected(). A test that changes the draft
 * directly calls refresh() on the form before it reads the chips again.
 */
#include "DefaultCategories.h"
#include "EditorFixture.h"
#include "QtPrinters.h"

#include <QSignalSpy>

namespace {

constexpr auto expense = TransactionKind::expense;
constexpr auto income = TransactionKind::income;
constexpr auto transfer = TransactionKind::transfer;

using EditorChoosersTest = EditorFixture;

// The default categories of one side, as the expected names for the chips of that side.
QStringList defaultNames(bool isIncome)
{
    QStringList names;
    for (const DefaultCategories::Row &row : DefaultCategories::all()) {
        if (row.isIncome == isIncome)
            names.append(row.name);
    }
    return names;
}

TEST_F(EditorChoosersTest, CategoriesFollowTheSideOfTheKind)
{
    TransactionEditor &form = quickAdd();
    const QStringList expenses = labels(choosers().categoryChips());
    // The count and the names belong together: the names alone would not notice an extra chip,
    // such as one from the other side.
    EXPECT_EQ(expenses.size(), 34);
    for (const QString &name : defaultNames(false))
        EXPECT_TRUE(expenses.contains(name)) << name.toStdString();

    form.chooseKind(income);
    const QStringList incomes = labels(choosers().categoryChips());
    EXPECT_EQ(incomes.size(), 9);
    for (const QString &name : defaultNames(true))
        EXPECT_TRUE(incomes.contains(name)) << name.toStdString();
    // The chip is found by its label, so the test doesn't depend on the order of the categories.
    const EditorChipModel::Chip &salary
        = choosers().categoryChips()->chips().at(rowOf(choosers().categoryChips(), QStringLiteral("Salary")));
    EXPECT_EQ(salary.icon, category("Salary")->symbol());
    EXPECT_EQ(salary.hue, category("Salary")->hue());
    EXPECT_FALSE(salary.isPill);
}

// A category may be left out, so a second tap clears it. For a person the Self chip does the
// clearing, and a second tap on an account leaves it chosen.
TEST_F(EditorChoosersTest, ACategoryChipTogglesWhileOtherChipsOnlySet)
{
    AccountRecord *cash = account("Cash");
    PersonRecord *anna = store().addPerson(QStringLiteral("anna"));
    quickAdd();
    const int groceries = rowOf(choosers().categoryChips(), QStringLiteral("Groceries"));
    choosers().tapCategory(groceries);
    EXPECT_EQ(draft().category(), category("Groceries"));
    EXPECT_EQ(selected(choosers().categoryChips()), QStringList { QStringLiteral("Groceries") });
    choosers().tapCategory(groceries);
    EXPECT_EQ(draft().category(), nullptr);

    EXPECT_EQ(selected(choosers().personChips()), QStringList { QStringLiteral("Self") });
    // Row 0 is Self, so the first person is row 1. The second tap must not undo the first.
    choosers().tapPerson(1);
    choosers().tapPerson(1);
    EXPECT_EQ(draft().person(), anna);
    EXPECT_EQ(selected(choosers().personChips()), QStringList { QStringLiteral("anna") });
    choosers().tapPerson(0);
    EXPECT_EQ(draft().person(), nullptr);

    // The accounts have no chip like Self in front, so row 0 is Cash.
    choosers().tapAccount(0);
    choosers().tapAccount(0);
    EXPECT_EQ(draft().account(), cash);
}

TEST_F(EditorChoosersTest, PeopleComeAfterSelfAsPillsWithTheirInitial)
{
    store().addPerson(QStringLiteral("anna"));
    store().addPerson(QStringLiteral("Ben"));
    quickAdd();
    const QList<EditorChipModel::Chip> &chips = choosers().personChips()->chips();
    ASSERT_EQ(chips.size(), 3);
    EXPECT_EQ(chips[0].label, QStringLiteral("Self"));
    EXPECT_EQ(chips[0].icon, QStringLiteral("person.fill"));
    EXPECT_EQ(chips[0].hue, CategoryHue::pink);
    // Self shows a symbol, the others an initial, which is a capital even for "anna".
    EXPECT_TRUE(chips[0].avatar.isEmpty());
    EXPECT_EQ(chips[1].label, QStringLiteral("anna"));
    EXPECT_EQ(chips[1].avatar, QStringLiteral("A"));
    EXPECT_EQ(chips[1].hue, store().people().first()->hue());
    EXPECT_EQ(chips[2].avatar, QStringLiteral("B"));
    for (const EditorChipModel::Chip &chip : chips) {
        EXPECT_TRUE(chip.isPill);
        EXPECT_TRUE(chip.selectsInAccent);
    }
}

// Cash is the source when the form opens, so the target chips start without it. The same account
// therefore has different rows in the two lists: Bank is row 1 among the accounts and row 0 among
// the targets.
TEST_F(EditorChoosersTest, TheToAccountsLeaveOutTheAccountTheMoneyLeaves)
{
    AccountRecord *cash = account("Cash");
    AccountRecord *bank = account("Bank");
    TransactionEditor &form = quickAdd();
    form.chooseKind(transfer);
    EXPECT_EQ(
        labels(choosers().accountChips()), (QStringList { QStringLiteral("Cash"), QStringLiteral("Bank") }));
    EXPECT_EQ(labels(choosers().toAccountChips()), QStringList { QStringLiteral("Bank") });

    choosers().tapToAccount(0);
    EXPECT_EQ(draft().toAccount(), bank);
    // Choosing the to-account as the source clears it, and it is no longer offered as a target.
    choosers().tapAccount(1);
    EXPECT_EQ(draft().account(), bank);
    EXPECT_EQ(draft().toAccount(), nullptr);
    EXPECT_EQ(labels(choosers().toAccountChips()), QStringList { QStringLiteral("Cash") });
    // The source is set to Bank, so the hint leaves it out and asks only for the target that was
    // just cleared, besides the name and amount never entered.
    EXPECT_EQ(
        form.validationHint(), QStringLiteral("Still needs a name, an amount, a different to-account."));

    // With no source there is nothing to leave out, so both accounts are offered. The draft is
    // changed behind the form's back here, hence the refresh().
    draft().setAccount(nullptr);
    form.refresh();
    EXPECT_EQ(labels(choosers().toAccountChips()),
        (QStringList { QStringLiteral("Cash"), QStringLiteral("Bank") }));
    store().remove(bank);
    draft().setAccount(cash);
    form.refresh();
    EXPECT_TRUE(labels(choosers().toAccountChips()).isEmpty()) << "a single account leaves only New";
}

// The account is added while the form is open, and the hint and the chips must follow without a
// refresh() from the test.
TEST_F(EditorChoosersTest, WithoutAccountsTheAccountSectionAsksForTheFirstOne)
{
    quickAdd();
    EXPECT_TRUE(choosers().showsAccountHint());
    EXPECT_EQ(choosers().accountChips()->count(), 0);
    account("Cash");
    EXPECT_FALSE(choosers().showsAccountHint());
    EXPECT_EQ(choosers().accountChips()->count(), 1);
}

// One text typed into all four rows. `stored` is the name expected afterwards; it is null where
// nothing may be added, and the test moves on before reading it.
struct NameCase {
    const char *typed;
    bool canAdd;
    const char *stored;
};

// The order matters: all cases share one store, and the refused ones expect it to hold no people
// and no accounts. A new refused case belongs before the first one that adds.
const NameCase nameCases[] = {
    { "", false, nullptr },
    { "   ", false, nullptr },
    { " \t ", false, nullptr },
    // Line breaks alone are no name either: the store would keep an empty one.
    { "\n", false, nullptr },
    { " \r\n\t\u2028 ", false, nullptr },
    { "  Plants ", true, "Plants" },
    { "\nPlants\n", true, "Plants" },
};

TEST_F(EditorChoosersTest, EachRowAddsATrimmedNameSelectsItAndCloses)
{
    for (const NameCase &row : nameCases) {
        SCOPED_TRACE(row.typed);
        const QString typed = QString::fromUtf8(row.typed);
        TransactionEditor &form = quickAdd();
        // Only a transfer has a to-account, so this kind brings all four rows into use.
        form.chooseKind(transfer);

        EditorChoosers &c = choosers();
        c.setShowNewCategoryRow(true);
        c.setNewCategoryName(typed);
        c.setShowNewPersonRow(true);
        c.setNewPersonName(typed);
        c.setShowNewAccountRow(true);
        c.setNewAccountName(typed);
        c.setShowNewToAccountRow(true);
        c.setNewToAccountName(typed);
        EXPECT_EQ(c.canAddCategory(), row.canAdd);
        EXPECT_EQ(c.canAddPerson(), row.canAdd);
        EXPECT_EQ(c.canAddAccount(), row.canAdd);
        EXPECT_EQ(c.canAddToAccount(), row.canAdd);

        // Compared by count because the store already holds the default categories, while people
        // and accounts can be checked for being empty.
        const int categories = int(store().categories().size());
        EXPECT_EQ(c.addNewCategory(), row.canAdd);
        EXPECT_EQ(c.addNewPerson(), row.canAdd);
        EXPECT_EQ(c.addNewAccount(), row.canAdd);
        // Added after the source account and under the same name, which must still give an account
        // other than the source.
        EXPECT_EQ(c.addNewToAccount(), row.canAdd);
        if (!row.canAdd) {
            EXPECT_EQ(store().categories().size(), categories);
            EXPECT_TRUE(store().people().isEmpty());
            EXPECT_TRUE(store().accounts().isEmpty());
            EXPECT_TRUE(c.showNewCategoryRow());
            continue;
        }
        const QString stored = QString::fromUtf8(row.stored);
        ASSERT_TRUE(draft().category());
        EXPECT_EQ(draft().category()->name(), stored);
        ASSERT_TRUE(draft().person());
        EXPECT_EQ(draft().person()->name(), stored);
        ASSERT_TRUE(draft().account());
        EXPECT_EQ(draft().account()->name(), stored);
        ASSERT_TRUE(draft().toAccount());
        EXPECT_EQ(draft().toAccount()->name(), stored);
        // Compares the records, as the names are equal: "Plants" is both the source and the
        // target.
        EXPECT_NE(draft().account(), draft().toAccount());
        for (bool open :
            { c.showNewCategoryRow(), c.showNewPersonRow(), c.showNewAccountRow(), c.showNewToAccountRow() })
            EXPECT_FALSE(open);
        for (const QString &text :
            { c.newCategoryName(), c.newPersonName(), c.newAccountName(), c.newToAccountName() })
            EXPECT_TRUE(text.isEmpty());
        // By the second adding case several accounts are called "Plants", yet a single chip may be
        // selected in each list.
        EXPECT_EQ(selected(c.accountChips()), QStringList { stored });
        EXPECT_EQ(selected(c.toAccountChips()), QStringList { stored });
    }
}

// The side comes from the kind chosen at the moment of adding. The symbol is set once, for "Tips",
// and "Plants" gets "banknote" too although its side is different.
TEST_F(EditorChoosersTest, ACategoryAddedOnTheIncomeSideIsAnIncomeCategoryAndKeepsTheSymbolForTheNext)
{
    TransactionEditor &form = quickAdd();
    form.chooseKind(income);
    choosers().setNewCategorySymbol(QStringLiteral("banknote"));
    choosers().setNewCategoryName(QStringLiteral("Tips"));
    ASSERT_TRUE(choosers().addNewCategory());
    CategoryRecord *tips = draft().category();
    ASSERT_TRUE(tips);
    EXPECT_TRUE(tips->isIncome());
    EXPECT_EQ(tips->symbol(), QStringLiteral("banknote"));
    EXPECT_EQ(selected(choosers().categoryChips()), QStringList { QStringLiteral("Tips") });
    EXPECT_EQ(choosers().newCategorySymbol(), QStringLiteral("banknote"));

    form.chooseKind(expense);
    choosers().setNewCategoryName(QStringLiteral("Plants"));
    ASSERT_TRUE(choosers().addNewCategory());
    EXPECT_FALSE(draft().category()->isIncome());
    EXPECT_EQ(draft().category()->symbol(), QStringLiteral("banknote"));
}

TEST_F(EditorChoosersTest, TheSymbolMenuOffersThePickerSymbolsWithTheirNames)
{
    quickAdd();
    EXPECT_EQ(choosers().pickerSymbols(), DefaultCategories::pickerSymbols());
    const QStringList labels = choosers().pickerSymbolLabels();
    ASSERT_EQ(labels.size(), 36);
    // One label near the start and one near the end, so that an entry added or lost between them
    // shows up.
    EXPECT_EQ(labels[1], QStringLiteral("fork knife"));
    EXPECT_EQ(labels[33], QStringLiteral("chart line uptrend xyaxis"));
}

struct AccountCase {
    const char *label;
    bool multiCurrency;
    // -1 leaves the menu alone; otherwise an entry of it.
    int currencyEntry;
    const char *balance;
    // None means that the account has no currency of its own.
    std::optional<QString> code;
    const char *startingBalance;
    // Multi-currency when the account is added; none: as when the row opened.
    std::optional<bool> multiCurrencyAtAdd = std::nullopt;
};

// A balance that can't be read doesn't stop the add: "abc" and an empty text both give 0, while
// "1,250.50" loses its grouping comma and gives 1250.50.
TEST_F(EditorChoosersTest, AnAccountTakesItsBalanceAndTheChosenCurrency)
{
    const AccountCase cases[] = {
        { "multi-currency off", false, -1, "250", std::nullopt, "250" },
        { "a balance that is no amount", false, -1, "abc", std::nullopt, "0" },
        { "no balance", false, -1, "", std::nullopt, "0" },
        { "a grouped balance", true, -1, "1,250.50", std::nullopt, "1250.50" },
        { "the app setting chosen", true, 0, "10", std::nullopt, "10" },
        { "euros chosen", true, 2, "10", QStringLiteral("EUR"), "10" },
        // A code chosen while the menu showed is dropped once multi-currency is turned off before the add.
        { "euros chosen, then multi-currency off", true, 2, "10", std::nullopt, "10", false },
    };
    int added = 0;
    for (const AccountCase &row : cases) {
        SCOPED_TRACE(row.label);
        // Set for each case before the form opens, because the last case turns it off halfway
        // through.
        preferences().setMultiCurrencyEnabled(row.multiCurrency);
        quickAdd();
        EXPECT_EQ(choosers().showsCurrencyMenu(), row.multiCurrency);
        if (row.currencyEntry >= 0)
            choosers().chooseNewAccountCurrency(row.currencyEntry);
        // Numbered from 1 so that no two cases add an account of the same name.
        choosers().setNewAccountName(QStringLiteral("Account %1").arg(++added));
        choosers().setNewAccountBalanceText(QString::fromUtf8(row.balance));
        // Falls between choosing the currency and adding, the only moment at which a chosen code
        // can become stale.
        if (row.multiCurrencyAtAdd)
            preferences().setMultiCurrencyEnabled(*row.multiCurrencyAtAdd);
        ASSERT_TRUE(choosers().addNewAccount());
        // Adding selects the new account, so the draft leads to the record just made.
        const AccountRecord *made = draft().account();
        ASSERT_TRUE(made);
        EXPECT_EQ(made->currencyCode(), row.code);
        EXPECT_EQ(made->startingBalance(), dec(row.startingBalance));
        // Both fields are emptied by the add, so nothing carries over into the next account.
        EXPECT_TRUE(choosers().newAccountCurrency().isEmpty());
        EXPECT_TRUE(choosers().newAccountBalanceText().isEmpty());
    }
}

TEST_F(EditorChoosersTest, TheCurrencyMenuStartsWithTheAppSetting)
{
    preferences().setMultiCurrencyEnabled(true);
    quickAdd();
    const QStringList entries = choosers().currencyMenuLabels();
    // The entry for the app setting comes first, followed by 40 currencies, which is why euros are
    // entry 2 and not 1.
    ASSERT_EQ(entries.size(), 41);
    EXPECT_EQ(entries[0], QStringLiteral("Same as app setting (USD)"));
    EXPECT_EQ(entries[1], QStringLiteral("USD — US Dollar"));
    EXPECT_EQ(entries[2], QStringLiteral("EUR — Euro"));
    EXPECT_EQ(choosers().currencyMenuTitle(), QStringLiteral("USD"));
    EXPECT_EQ(choosers().currencyMenuIndex(), 0);
    choosers().chooseNewAccountCurrency(2);
    EXPECT_EQ(choosers().currencyMenuTitle(), QStringLiteral("EUR"));
    EXPECT_EQ(choosers().currencyMenuIndex(), 2);
    // Going back to the first entry empties the code instead of storing "USD", so the account
    // would follow the setting and not be fixed to today's value.
    choosers().chooseNewAccountCurrency(0);
    EXPECT_TRUE(choosers().newAccountCurrency().isEmpty());
    EXPECT_EQ(choosers().currencyMenuIndex(), 0);
}

// Hiding the row is not a cancel: the name goes only when an add succeeds.
TEST_F(EditorChoosersTest, ClosingARowKeepsWhatWasTyped)
{
    quickAdd();
    choosers().setShowNewPersonRow(true);
    choosers().setNewPersonName(QStringLiteral("Ann"));
    choosers().setShowNewPersonRow(false);
    choosers().setShowNewPersonRow(true);
    EXPECT_EQ(choosers().newPersonName(), QStringLiteral("Ann"));
}

TEST_F(EditorChoosersTest, AFailedAddKeepsTheRowOpenWithItsNameAndSaysSo)
{
    TransactionEditor &form = quickAdd();
    choosers().setShowNewPersonRow(true);
    choosers().setNewPersonName(QStringLiteral("Ann"));
    {
        // Makes the store's inserts of people fail for as long as it lives. The braces end it
        // before the second try, which has to succeed.
        Refusal refusal(storePath(), "INSERT", "PersonRecord");
        EXPECT_FALSE(choosers().addNewPerson());
    }
    EXPECT_EQ(form.saveError(), QStringLiteral("Couldn't save: disk is full"));
    EXPECT_TRUE(choosers().showNewPersonRow());
    EXPECT_EQ(choosers().newPersonName(), QStringLiteral("Ann"));
    EXPECT_EQ(draft().person(), nullptr);
    // The failed person must not stay behind in the store's own list either.
    EXPECT_TRUE(store().people().isEmpty());

    // The name is not typed again: the retry works with what the open row kept, and its success
    // also clears the error.
    ASSERT_TRUE(choosers().addNewPerson());
    EXPECT_TRUE(form.saveError().isEmpty());
    EXPECT_EQ(store().people().size(), 1);
    EXPECT_EQ(draft().person(), store().people().first());
}

} // namespace
