/*
 * Checks the management screen's state and rules through its C++ interface, with no QML involved.
 * The tests fill in its fields through the setters, call its actions, and then compare the rows
 * and messages it gives back, or the records in the store beneath it. The screen is built by the
 * first screen() call in a test, over whatever the store holds by then, and the same one serves
 * until that test ends. Records are mostly named by the key from keyOf(), and a key of 0 is the
 * screen's answer when nothing is being edited or armed. The delete that disarms by itself runs on
 * the fixture's held clock, so time passes only where a test calls advanceTo().
 */
#include "ManageFixture.h"

#include <QSignalSpy>

namespace {

using namespace std::chrono_literals;

// Adds nothing to the fixture; it gives the plain tests a suite name of their own, apart from the
// two parameterized suites. GoogleTest makes a new fixture for each test, so typed text, armed
// deletes and the held clock do not carry over.
class ManagementScreenTest : public ManageFixture
{
};

// Accounts

struct AccountCurrencyCase {
    // Becomes the last part of the test's name, so it has to be unique within the suite and made
    // of letters and digits.
    const char *name;
    // Each account's own code, "" for none.
    std::vector<const char *> codes;
    // The expected texts, one per code and in the same order; a row without a tag is expected as a
    // blank entry, not left out.
    QStringList balances;
    QStringList tags;
};

// Runs the body below once per currency case, each time on a fixture of its own.
class AccountRowCurrency : public ManageFixture, public ::testing::WithParamInterface<AccountCurrencyCase>
{
};

// A tag depends on all accounts together. With the codes "" and "EUR" there are two currencies, so
// the euro row is tagged "EUR", but the account without a code stays untagged even then.
TEST_P(AccountRowCurrency, ShowsTheBalanceInTheAccountsCurrencyAndItsCodeOnlyAmongSeveral)
{
    // Handed out by position, so a case may list at most three codes; a fourth would read past the
    // end of this array.
    const char *balances[] = { "10", "5", "1" };
    int i = 0;
    for (const char *code : GetParam().codes) {
        const QString own = QString::fromLatin1(code);
        // An account without a code of its own is stored as nullopt, not as an empty code, so ""
        // from the table is converted here.
        account(("Account " + std::to_string(i)).c_str(),
            own.isEmpty() ? std::nullopt : std::optional<QString>(own), balances[i]);
        ++i;
    }
    EXPECT_EQ(column(screen().accountRows(), "balance"), GetParam().balances);
    EXPECT_EQ(column(screen().accountRows(), "currencyTag"), GetParam().tags);
}

// The first three cases come down to one currency and expect blank tags: no codes at all, EUR
// throughout, and USD beside an account that falls back to the app's USD. The last two mix
// currencies, and there each account with a code shows it, including both of the EUR accounts in
// the last case.
INSTANTIATE_TEST_SUITE_P(ManagementScreen, AccountRowCurrency,
    ::testing::Values(AccountCurrencyCase { "OneCurrencyWithoutOwnCodes", { "", "" },
                          { u"$10.00"_qs, u"$5.00"_qs }, { {}, {} } },
        // Every account in EUR: that is the one currency, whatever the preference says.
        AccountCurrencyCase {
            "OneCurrencyOfTheirOwn", { "EUR", "EUR" }, { u"€10.00"_qs, u"€5.00"_qs }, { {}, {} } },
        AccountCurrencyCase {
            "OwnCodeSameAsTheAppCurrency", { "", "USD" }, { u"$10.00"_qs, u"$5.00"_qs }, { {}, {} } },
        AccountCurrencyCase {
            "SeveralWithAnUncodedAccount", { "", "EUR" }, { u"$10.00"_qs, u"€5.00"_qs }, { {}, u"EUR"_qs } },
        AccountCurrencyCase { "SeveralAllCoded", { "EUR", "GBP", "EUR" },
            { u"€10.00"_qs, u"£5.00"_qs, u"€1.00"_qs }, { u"EUR"_qs, u"GBP"_qs, u"EUR"_qs } }),
    [](const auto &testCase) { return std::string(testCase.param.name); });

// Card starts at 0 and the expense of 30 takes it to -30, while Cash stays at exactly 0, the
// boundary that must not be marked. The flags are compared as text because column() turns each
// value into a string.
TEST_F(ManagementScreenTest, ANegativeBalanceIsMarkedAndZeroIsNot)
{
    AccountRecord *card = account("Card", std::nullopt, "0");
    account("Cash", std::nullopt, "0");
    add("Rent", "30", TransactionKind::expense, utc(2024, 3, 2), card);
    EXPECT_EQ(column(screen().accountRows(), "negative"), (QStringList { u"true"_qs, u"false"_qs }));
}

TEST_F(ManagementScreenTest, AddingTrimsTheNameParsesTheBalanceAndClearsTheForm)
{
    // The blanks and the line break around the name must go, and the grouping comma must not end
    // the number early: "1,234.50" is stored as 1234.5.
    screen().setNewAccountName(u"  Bank \n"_qs);
    screen().setNewAccountBalanceText(u"1,234.50"_qs);
    screen().addAccount();
    ASSERT_EQ(store().accounts().size(), 1);
    EXPECT_EQ(store().accounts().first()->name(), u"Bank"_qs);
    EXPECT_EQ(store().accounts().first()->startingBalance(), dec("1234.5"));
    EXPECT_EQ(screen().newAccountName(), QString());
    EXPECT_EQ(screen().newAccountBalanceText(), QString());

    screen().setNewAccountName(u"Cash"_qs);
    screen().setNewAccountBalanceText(u"lots"_qs);
    screen().addAccount();
    EXPECT_EQ(store().accounts().last()->startingBalance(), dec("0")) << "an unreadable balance adds 0";
}

TEST_F(ManagementScreenTest, ANameOfOnlySpacesTabsOrLineBreaksCannotBeConfirmed)
{
    // The add actions are called even though the flags say no, as a key press might do. The stores
    // are checked after all five rounds, so a single blank name getting through in any of them
    // would show.
    for (const QString &blank : { u""_qs, u"   "_qs, u"\t"_qs, u"\n\n"_qs, u" \r\n "_qs }) {
        screen().setNewAccountName(blank);
        screen().setNewPersonName(blank);
        screen().setNewCategoryName(blank);
        EXPECT_FALSE(screen().canAddAccount()) << blank.toStdString();
        EXPECT_FALSE(screen().canAddPerson()) << blank.toStdString();
        EXPECT_FALSE(screen().canAddCategory()) << blank.toStdString();
        screen().addAccount();
        screen().addPerson();
    }
    EXPECT_TRUE(store().accounts().isEmpty());
    EXPECT_TRUE(store().people().isEmpty());

    // Saving has a guard of its own too: with a name that is only a line break, saveAccount()
    // changes nothing and leaves the form open, so the user can correct it.
    AccountRecord *bank = account("Bank");
    screen().startEditing(bank);
    screen().setEditAccountName(u"\n"_qs);
    EXPECT_FALSE(screen().canSaveAccount());
    screen().saveAccount();
    EXPECT_EQ(bank->name(), u"Bank"_qs);
    EXPECT_TRUE(screen().isEditingAccount());
}

// One edit of an account that starts with a balance of 100: what is stored, what is typed and
// chosen, and what must be stored after saving.
struct EditCase {
    const char *name;
    const char *storedCode; // "" for none
    bool multiCurrency;
    const char *balanceText;
    // "" picks the menu's item for the app currency, which means no code of its own.
    const char *chosenCode;
    const char *savedBalance;
    const char *savedCode; // "" for none
};

class AccountEdit : public ManageFixture, public ::testing::WithParamInterface<EditCase>
{
};

// Covers opening the form, changing all three fields and saving. The name is saved in every case;
// balance and currency change only under the conditions the cases spell out.
TEST_P(AccountEdit, SavesTheNameAndOnlyWhatMayChange)
{
    const EditCase &c = GetParam();
    const QString stored = QString::fromLatin1(c.storedCode);
    preferences().setMultiCurrencyEnabled(c.multiCurrency);
    AccountRecord *bank
        = account("Bank", stored.isEmpty() ? std::nullopt : std::optional<QString>(stored), "100");
    // Opening the form loads the fields from the account, so it has to come before the setters
    // below; called after them, it would replace what they typed.
    screen().startEditing(keyOf(bank));
    EXPECT_EQ(screen().editAccountBalanceText(), u"100"_qs);
    EXPECT_EQ(screen().editAccountCurrency(), stored);
    screen().setEditAccountName(u" Main bank "_qs);
    screen().setEditAccountBalanceText(QString::fromUtf8(c.balanceText));
    screen().setEditAccountCurrency(QString::fromLatin1(c.chosenCode));
    screen().saveAccount();

    EXPECT_FALSE(screen().isEditingAccount());
    EXPECT_EQ(bank->name(), u"Main bank"_qs);
    EXPECT_EQ(bank->startingBalance(), dec(c.savedBalance));
    EXPECT_EQ(bank->currencyCode().value_or(QString()), QString::fromLatin1(c.savedCode));
}

// Text that is no amount leaves the balance at 100 instead of setting it to 0, unlike adding an
// account. The code follows the multi-currency setting: while it is off, choosing GBP has no
// effect and a stored EUR survives an empty choice; while it is on, the choice is taken as it is,
// so "" removes EUR.
INSTANTIATE_TEST_SUITE_P(ManagementScreen, AccountEdit,
    ::testing::Values(EditCase { "ANewBalance", "", false, "-20.5", "", "-20.5", "" },
        EditCase { "LettersKeepTheOldBalance", "", false, "abc", "", "100", "" },
        EditCase { "EmptyKeepsTheOldBalance", "", false, "", "", "100", "" },
        EditCase { "MultiCurrencyOffKeepsTheStoredCode", "EUR", false, "100", "", "100", "EUR" },
        EditCase { "MultiCurrencyOffIgnoresAChosenCode", "", false, "100", "GBP", "100", "" },
        EditCase { "MultiCurrencyOnSetsTheChosenCode", "", true, "100", "GBP", "100", "GBP" },
        EditCase { "TheAppCurrencyItemRemovesTheOwnCode", "EUR", true, "100", "", "100", "" }),
    [](const auto &testCase) { return std::string(testCase.param.name); });

TEST_F(ManagementScreenTest, AddingWithMultiCurrencyOffStoresNoCodeEvenWhenOneWasChosenBefore)
{
    // What counts is the setting at the moment of adding. EUR is chosen while the menu is
    // available, and turning the setting off afterwards must keep it out of the new account.
    preferences().setMultiCurrencyEnabled(true);
    screen().setNewAccountCurrency(u"EUR"_qs);
    preferences().setMultiCurrencyEnabled(false);
    screen().setNewAccountName(u"Cash"_qs);
    screen().addAccount();
    EXPECT_EQ(store().accounts().first()->currencyCode(), std::nullopt);

    preferences().setMultiCurrencyEnabled(true);
    screen().setNewAccountName(u"Bank"_qs);
    // Chosen anew, so this half does not rely on what the first add did with the earlier choice.
    // After a successful add the choice goes back to "", the app currency.
    screen().setNewAccountCurrency(u"EUR"_qs);
    screen().addAccount();
    EXPECT_EQ(store().accounts().last()->currencyCode(), u"EUR"_qs);
    EXPECT_EQ(screen().newAccountCurrency(), QString());
}

TEST_F(ManagementScreenTest, TheCurrencyLineShowsOnlyForACodedAccountWhileMultiCurrencyIsOff)
{
    // The note needs both conditions, so each is taken away in turn: first an account without a
    // code, then the setting turned on for the account that has one.
    AccountRecord *euros = account("Euros", u"EUR"_qs);
    AccountRecord *plain = account("Plain");
    screen().startEditing(euros);
    EXPECT_EQ(screen().editCurrencyNote(), u"Currency: EUR · multi-currency is off in Settings"_qs);
    screen().startEditing(plain);
    EXPECT_EQ(screen().editCurrencyNote(), QString());
    preferences().setMultiCurrencyEnabled(true);
    screen().startEditing(euros);
    EXPECT_EQ(screen().editCurrencyNote(), QString()) << "the menu shows instead";
}

TEST_F(ManagementScreenTest, TheCurrencyMenuOffersTheAppSettingThenTheFortyCodes)
{
    // A currency other than the fixture's usual USD shows that the label is made from the current
    // preference. The menu has 41 titles for 40 codes because the app setting comes first, so a
    // title's index is one more than its code's.
    preferences().setCurrencyCode(u"GBP"_qs);
    EXPECT_EQ(screen().appCurrencyChoice(), u"Same as app setting (GBP)"_qs);
    EXPECT_EQ(screen().currencyLabel(QString()), u"Same as app setting (GBP)"_qs);
    EXPECT_EQ(screen().currencyCodes().size(), 40);
    EXPECT_EQ(screen().currencyMenuTitles().size(), 41);
    EXPECT_EQ(screen().currencyMenuTitles().first(), u"Same as app setting (GBP)"_qs);
    EXPECT_EQ(screen().currencyLabel(u"EUR"_qs), MoneyFormat::currencyLabel(u"EUR"_qs, Locale(u"en_US"_qs)));
}

// Only one account is edited at a time. Opening the second replaces the typed text without saving
// it, and cancelling ends the edit but does not reset the fields, so isEditingAccount() tells
// whether a form is open, not the text.
TEST_F(ManagementScreenTest, EditingAnotherAccountDropsTheFirstOnesTextAndCancelSavesNothing)
{
    AccountRecord *a = account("A", std::nullopt, "1");
    AccountRecord *b = account("B", std::nullopt, "2");
    screen().startEditing(a);
    screen().setEditAccountName(u"Changed"_qs);
    screen().startEditing(b);
    EXPECT_EQ(screen().editingAccount(), b);
    EXPECT_EQ(screen().editAccountName(), u"B"_qs);
    screen().setEditAccountName(u"Also changed"_qs);
    screen().cancelEditing();
    EXPECT_FALSE(screen().isEditingAccount());
    EXPECT_EQ(screen().editAccountName(), u"Also changed"_qs) << "the fields keep their text after Cancel";
    EXPECT_EQ(a->name(), u"A"_qs);
    EXPECT_EQ(b->name(), u"B"_qs);
}

TEST_F(ManagementScreenTest, AFormWhoseAccountIsDeletedElsewhereClosesAndSavesNothing)
{
    AccountRecord *a = account("A");
    account("B");
    screen().startEditing(a);
    screen().setEditAccountName(u"Renamed"_qs);
    // Deletes the account whose form is open. The key then reads 0 and the later saveAccount() has
    // nothing to act on; B keeping its name shows that the typed text did not land on another
    // account. The pointer to the deleted record is not used again.
    screen().deleteAccount(keyOf(a));
    EXPECT_FALSE(screen().isEditingAccount());
    EXPECT_EQ(screen().editingAccountKey(), 0);
    screen().saveAccount();
    ASSERT_EQ(store().accounts().size(), 1);
    EXPECT_EQ(store().accounts().first()->name(), u"B"_qs);
}

// Only transactions an account owns keep it from being deleted. Bank has two, the rent and the
// outgoing transfer, so its delete is refused and the refusal is remembered by name.
TEST_F(ManagementScreenTest, AnAccountWithTransactionsStaysAndTheMessageOutlivesLaterDeletes)
{
    AccountRecord *bank = account("Bank");
    AccountRecord *savings = account("Savings");
    AccountRecord *spare = account("Spare");
    add("Rent", "30", TransactionKind::expense, utc(2024, 3, 2), bank);
    // Only a transfer arrives in Savings: it has no transactions of its own.
    add("Move", "10", TransactionKind::transfer, utc(2024, 3, 3), bank, nullptr, savings);

    screen().deleteAccount(keyOf(bank));
    EXPECT_EQ(screen().accountMessage(),
        u"\"Bank\" still has transactions, so it stays. Its history lives there."_qs);
    EXPECT_TRUE(store().accounts().contains(bank));

    // Savings can go although a transfer names it as its destination. Neither this delete nor the
    // next clears the refusal kept for Bank.
    screen().deleteAccount(keyOf(savings));
    EXPECT_FALSE(store().accounts().contains(savings));
    screen().deleteAccount(keyOf(spare));
    EXPECT_EQ(screen().accountDeleteBlocked(), u"Bank"_qs) << "a later success leaves the message";
}

TEST_F(ManagementScreenTest, AFailedSaveSaysSoAndKeepsWhatWasTyped)
{
    screen().setNewAccountName(u"Bank"_qs);
    screen().setNewAccountBalanceText(u"12"_qs);
    {
        // Makes the store refuse new account rows for as long as this object lives. The braces end
        // it before the retry below, which therefore succeeds with the text that was kept.
        Refusal full(storePath(), "INSERT", "AccountRecord");
        screen().addAccount();
    }
    EXPECT_TRUE(store().accounts().isEmpty());
    EXPECT_TRUE(screen().accountMessage().startsWith(u"Couldn't save: "_qs))
        << screen().accountMessage().toStdString();
    EXPECT_EQ(screen().newAccountName(), u"Bank"_qs);
    EXPECT_EQ(screen().newAccountBalanceText(), u"12"_qs);
    screen().addAccount();
    EXPECT_EQ(store().accounts().size(), 1) << "trying again saves exactly once";
    // A successful add also clears the error left by the failed one.
    EXPECT_EQ(screen().accountMessage(), QString());

    screen().setNewPersonName(u"Mom"_qs);
    {
        Refusal full(storePath(), "INSERT", "PersonRecord");
        screen().addPerson();
    }
    // People have a message of their own, and the same rule holds: the typed name is kept after a
    // failed save.
    EXPECT_TRUE(screen().personMessage().startsWith(u"Couldn't save: "_qs));
    EXPECT_EQ(screen().newPersonName(), u"Mom"_qs);
}

// People

TEST_F(ManagementScreenTest, PersonRowsCountTheirExpensesAndTheHintGoesWithTheFirstPerson)
{
    EXPECT_TRUE(screen().personRows().isEmpty());
    screen().setNewPersonName(u" Mom "_qs);
    screen().addPerson();
    EXPECT_EQ(screen().newPersonName(), QString());
    PersonRecord *mom = store().people().first();
    EXPECT_EQ(mom->name(), u"Mom"_qs);
    PersonRecord *dad = person("Dad");
    person("Kid");
    AccountRecord *cash = account("Cash");
    add("Lunch", "5", TransactionKind::expense, utc(2024, 3, 2), cash, mom);
    for (int i = 0; i < 12; ++i)
        add("Toy", "1", TransactionKind::expense, utc(2024, 3, 3), cash, dad);
    // Counts of 1, 12 and 0 cover the wording: only 1 takes the singular, and a person without
    // expenses still gets a row with a count. Rows are in the order the people were added.
    EXPECT_EQ(column(screen().personRows(), "count"),
        (QStringList { u"1 expense"_qs, u"12 expenses"_qs, u"0 expenses"_qs }));
}

TEST_F(ManagementScreenTest, APersonNamedByATransactionStays)
{
    PersonRecord *mom = person("Mom");
    PersonRecord *dad = person("Dad");
    add("Lunch", "5", TransactionKind::expense, utc(2024, 3, 2), account("Cash"), mom);
    screen().deletePerson(keyOf(mom));
    EXPECT_EQ(screen().personMessage(),
        u"\"Mom\" has transactions, so it stays — deleting them would relabel that spending as yours."_qs);
    // Dad has no transactions and goes, which leaves Mom alone in the list; as with accounts, this
    // success does not clear the earlier refusal.
    screen().deletePerson(keyOf(dad));
    EXPECT_EQ(store().people(), QList<PersonRecord *> { mom });
    EXPECT_EQ(screen().personDeleteBlocked(), u"Mom"_qs);
}

// Categories

TEST_F(ManagementScreenTest, CategoriesAreListedByNameWithTheirKindAndTheAddRowKeepsSymbolAndKind)
{
    // Walks a copy of the list, since each removal changes the store's own. Starting from none
    // makes the rows expected below complete.
    for (CategoryRecord *category : QList<CategoryRecord *>(store().categories()))
        ASSERT_TRUE(store().remove(category));
    EXPECT_TRUE(screen().categoryRows().isEmpty());
    EXPECT_EQ(screen().newCategorySymbol(), u"tag"_qs);
    EXPECT_FALSE(screen().newCategoryIsIncome());

    screen().setNewCategoryName(u"  zebra  "_qs);
    screen().setNewCategorySymbol(u"pawprint"_qs);
    screen().addCategory();
    EXPECT_EQ(screen().newCategoryName(), QString());
    EXPECT_EQ(screen().newCategorySymbol(), u"pawprint"_qs);
    // The symbol is not chosen again for the second category, so its "pawprint" must come from the
    // first add. The kind stays on income after adding in the same way.
    screen().setNewCategoryIsIncome(true);
    screen().setNewCategoryName(u"Apples"_qs);
    screen().addCategory();
    EXPECT_TRUE(screen().newCategoryIsIncome());

    // Apples was added last but is listed first, so the order comes from the names and not from
    // adding.
    EXPECT_EQ(column(screen().categoryRows(), "name"), (QStringList { u"Apples"_qs, u"zebra"_qs }));
    EXPECT_EQ(column(screen().categoryRows(), "symbol"), (QStringList { u"pawprint"_qs, u"pawprint"_qs }));
    EXPECT_EQ(column(screen().categoryRows(), "badge"), (QStringList { u"Income"_qs, u"Expense"_qs }));
}

// Checks titles by fixed position, so adding or moving a symbol in the list means changing the
// counts and indexes here. The four-word title shows that more than the first gap in a symbol's
// name becomes a blank.
TEST_F(ManagementScreenTest, TheSymbolMenuOffersTheThirtySixSymbolsTitledWithBlanks)
{
    EXPECT_EQ(screen().pickerSymbols().size(), 36);
    EXPECT_EQ(screen().pickerSymbols().first(), u"tag"_qs);
    EXPECT_EQ(screen().pickerSymbolTitles().size(), 36);
    EXPECT_EQ(screen().pickerSymbolTitles()[1], u"fork knife"_qs);
    EXPECT_EQ(screen().pickerSymbolTitles()[33], u"chart line uptrend xyaxis"_qs);
}

TEST_F(ManagementScreenTest, DeletingACategoryTakesTwoPressesAndSaysWhatGoesWithIt)
{
    CategoryRecord *food = category("Food & Dining");
    ASSERT_NE(food, nullptr);
    AccountRecord *cash = account("Cash");
    TransactionRecord *lunch
        = add("Lunch", "5", TransactionKind::expense, utc(2024, 3, 2), cash, nullptr, nullptr, food);
    add("Dinner", "9", TransactionKind::expense, utc(2024, 3, 3), cash, nullptr, nullptr, food);
    store().addBudget(food, dec("100"), false, std::nullopt);

    // The first press only arms the delete and works out what it would cost: the two meals make "2
    // transactions", and the one budget takes the singular "is deleted".
    screen().pressCategoryDelete(keyOf(food));
    EXPECT_EQ(screen().armedCategoryKey(), keyOf(food));
    EXPECT_EQ(screen().armedCategoryDetail(), u"2 transactions lose this category; 1 budget is deleted."_qs);
    EXPECT_TRUE(store().categories().contains(food));

    // One millisecond before the arming runs out at 3 s, so the second press still counts as a
    // confirmation.
    advanceTo(2999ms);
    screen().pressCategoryDelete(keyOf(food));
    EXPECT_FALSE(store().categories().contains(food));
    EXPECT_TRUE(store().budgets().isEmpty()) << "its budgets go with it";
    EXPECT_EQ(lunch->category(), nullptr) << "its transactions stay, without a category";
    EXPECT_EQ(screen().armedCategoryKey(), 0);
}

// advanceTo() takes an instant on the clock, not a step. The first press lapses at 3 s exactly, so
// the press made then arms again instead of deleting, and its own timer is due at 6 s.
TEST_F(ManagementScreenTest, ThePressDisarmsAfterThreeSecondsAndEachArmingKeepsItsOwnTimer)
{
    CategoryRecord *fuel = category("Fuel");
    CategoryRecord *music = category("Music");
    EXPECT_EQ(
        screen().categoryDeleteDetail(fuel), u"0 transactions lose this category; 0 budgets are deleted."_qs);

    screen().pressCategoryDelete(keyOf(fuel)); // 0 s: armed
    advanceTo(3s);
    EXPECT_EQ(screen().armedCategoryKey(), 0);
    screen().pressCategoryDelete(keyOf(fuel)); // 3 s: armed again, not deleted
    EXPECT_TRUE(store().categories().contains(fuel));

    // Another category's press moves the armed delete there rather than deleting either.
    advanceTo(4s);
    screen().pressCategoryDelete(keyOf(music));
    EXPECT_EQ(screen().armedCategoryKey(), keyOf(music));
    EXPECT_TRUE(store().categories().contains(fuel));
    EXPECT_TRUE(store().categories().contains(music));
    // Music was armed at 4 s, yet the timer started for Fuel at 3 s still runs and disarms
    // whatever is armed when it ends, so Music stays armed for 2 s and not 3.
    advanceTo(6s);
    EXPECT_EQ(screen().armedCategoryKey(), 0) << "the timer of the arming at 3 s ends at 6 s";
}

TEST_F(ManagementScreenTest, AnArmedCategoryDeletedElsewhereIsNoLongerArmed)
{
    CategoryRecord *fuel = category("Fuel");
    // Taken while the record still exists, because the press after the removal needs the key of a
    // category that is gone. Such a press must leave the other categories alone, hence the
    // unchanged count.
    const qint64 key = keyOf(fuel);
    screen().pressCategoryDelete(key);
    ASSERT_TRUE(store().remove(fuel));
    EXPECT_EQ(screen().armedCategoryKey(), 0);
    const qsizetype count = store().categories().size();
    screen().pressCategoryDelete(key);
    EXPECT_EQ(store().categories().size(), count);
}

TEST_F(ManagementScreenTest, TypingLeavesTheRowsAloneSoTheyKeepTheirFocus)
{
    account("Cash");
    screen();
    // Attached after the first account is added and the screen is built, so the spy counts only
    // what follows. Typing, opening a form and arming a delete must not announce new rows; a
    // change in the store must. The last check asks for at least one signal because one change may
    // announce itself more than once.
    QSignalSpy rows(&screen(), &ManagementScreen::rowsChanged);
    screen().setNewAccountName(u"B"_qs);
    screen().setNewCategoryName(u"C"_qs);
    screen().startEditing(store().accounts().first());
    screen().pressCategoryDelete(keyOf(category("Fuel")));
    EXPECT_EQ(rows.size(), 0);
    account("Bank");
    EXPECT_GE(rows.size(), 1);
}

TEST_F(ManagementScreenTest, EveryVisitStartsFromTheDefaults)
{
    screen().setNewAccountName(u"Half typed"_qs);
    // A second screen over the same tracker, while the first still holds its half-typed name: form
    // input belongs to a screen and is not shared through the tracker.
    ManagementScreen next(tracker(), {});
    EXPECT_EQ(next.newAccountName(), QString());
    EXPECT_EQ(next.newCategorySymbol(), u"tag"_qs);
    EXPECT_EQ(next.data()->pending(), DataBlock::PendingClear::none);
    EXPECT_EQ(next.data()->message(), QString());
}

TEST_F(ManagementScreenTest, BackReturnsToTheCalendar)
{
    // Opens the screen through the tracker first, so that close() has a route to return from.
    tracker().openManage();
    screen().close();
    EXPECT_EQ(tracker().route(), ExpenseTracker::Route::calendar);
}

} // namespace
