/*
 * Drives the transaction form from opening to saving, cancelling or deleting, and checks the
 * form's texts, the store's records and the tracker's route against each other. A test opens the
 * form on a new expense or on an existing record, then fills it through the form's own setters or
 * straight through the tracker's draft, which the form shares. Where date or currency is read back
 * after a direct write to the draft, the test calls refresh() first. Tests of failed writes hold a
 * Refusal for one block, and tests of what reached the disk drop editor, tracker and store before
 * asking for the store again.
 */
#include "EditorFixture.h"
#include "QtPrinters.h"
#include "RecurringRule.h"

#include <QSignalSpy>

namespace {

// At namespace scope, so that the case tables outside the tests can use the short names too.
constexpr auto expense = TransactionKind::expense;
constexpr auto income = TransactionKind::income;
constexpr auto transfer = TransactionKind::transfer;

// Gives each test three accounts. Cash and Bank share a currency while the euro card differs,
// which is what the transfer and currency cases turn on.
class TransactionEditorTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        // Cash has to be added first: a new expense is expected to start on the first account, and
        // many tests leave the account at that default.
        cash = account("Cash");
        bank = account("Bank");
        euros = account("Euro card", QStringLiteral("EUR"));
    }

    // Lets the case tables name accounts by a letter, since the records don't exist until SetUp
    // has run. The tables' 0 falls through to null, meaning no account is chosen.
    AccountRecord *at(char key) const
    {
        switch (key) {
        case 'C':
            return cash;
        case 'B':
            return bank;
        case 'E':
            return euros;
        default:
            return nullptr;
        }
    }

    AccountRecord *cash = nullptr;
    AccountRecord *bank = nullptr;
    AccountRecord *euros = nullptr;
};

TEST_F(TransactionEditorTest, QuickAddOpensANewExpenseOnTheFirstAccountAndAddSavesIt)
{
    TransactionEditor &form = quickAdd();
    ASSERT_TRUE(onEditorRoute());
    EXPECT_EQ(form.title(), QStringLiteral("New transaction"));
    EXPECT_EQ(form.saveTitle(), QStringLiteral("Add"));
    EXPECT_FALSE(form.isEditing());
    EXPECT_EQ(form.kindName(), QStringLiteral("expense"));
    EXPECT_EQ(draft().account(), cash);
    // Comparing exact instants works because the fixture's clock stands still; the saved date and
    // the selected day below rely on the same thing.
    EXPECT_EQ(draft().date(), m_clock.now());
    // The account isn't listed as missing because Cash was already preselected.
    EXPECT_EQ(form.validationHint(), QStringLiteral("Still needs a name, an amount."));
    EXPECT_FALSE(form.isValid());

    form.setAmountText(QStringLiteral("12.50"));
    // The stray spaces and the newline are deliberate: the saved name and note are expected
    // without them.
    form.setName(QStringLiteral("  Lunch "));
    form.setNote(QStringLiteral(" with Anna\n"));
    ASSERT_TRUE(form.isValid());
    EXPECT_TRUE(form.validationHint().isEmpty());
    ASSERT_TRUE(form.save());

    ASSERT_EQ(store().transactions().size(), 1);
    const TransactionRecord *saved = store().transactions().first();
    EXPECT_EQ(saved->name(), QStringLiteral("Lunch"));
    EXPECT_EQ(saved->note(), QStringLiteral("with Anna"));
    EXPECT_EQ(saved->amount(), dec("12.50"));
    EXPECT_EQ(saved->kindValue(), expense);
    EXPECT_EQ(saved->account(), cash);
    EXPECT_EQ(saved->date(), m_clock.now());
    EXPECT_EQ(saved->rule(), nullptr);
    EXPECT_EQ(store().selectedDay(), m_clock.now());
    EXPECT_EQ(tracker().route(), ExpenseTracker::Route::calendar);

    // A second press while the form leaves saves nothing more.
    EXPECT_FALSE(form.save());
    EXPECT_EQ(store().transactions().size(), 1);
}

// One draft and the hint it should give. An empty hint stands for a draft that may be saved.
struct HintCase {
    const char *label;
    const char *name;
    const char *amount;
    TransactionKind kind;
    char account;
    char toAccount;
    const char *hint;
};

// Missing parts are listed in a fixed order: name, amount, account, to-account. Zero and negative
// amounts count as missing, as does a name of blanks only. The to-account matters to transfers
// alone, so an expense with Cash on both sides is complete. With no account to compare against, a
// transfer to Bank names just the account and says nothing about the to-account.
const HintCase hintCases[] = {
    { "nothing typed", "", "", expense, 'C', 0, "Still needs a name, an amount." },
    { "only a name", "Lunch", "", expense, 'C', 0, "Still needs an amount." },
    { "a blank name", " \t", "12", expense, 'C', 0, "Still needs a name." },
    { "no account", "", "12", expense, 0, 0, "Still needs a name, an account." },
    { "nothing at all", "", "", income, 0, 0, "Still needs a name, an amount, an account." },
    { "an amount of zero", "Lunch", "0", expense, 'C', 0, "Still needs an amount." },
    { "a complete expense", "Lunch", "12", expense, 'C', 0, "" },
    { "an expense keeping a stale to-account", "Lunch", "12", expense, 'C', 'C', "" },
    { "a transfer without a to-account", "Move", "5", transfer, 'C', 0,
        "Still needs a different to-account." },
    { "a transfer to its own account", "Move", "5", transfer, 'C', 'C',
        "Still needs a different to-account." },
    { "a transfer without an account names only the account", "Move", "5", transfer, 0, 'B',
        "Still needs an account." },
    { "a transfer lacking everything", "", "-1", transfer, 'C', 0,
        "Still needs a name, an amount, a different to-account." },
    { "a transfer into another currency", "Move", "5", transfer, 'C', 'E',
        "Still needs a to-account in the same currency." },
    { "a transfer between two accounts", "Move", "5", transfer, 'C', 'B', "" },
};

TEST_F(TransactionEditorTest, TheHintNamesEveryMissingPartExactlyWhenSavingIsRefused)
{
    TransactionEditor &form = quickAdd();
    for (const HintCase &row : hintCases) {
        SCOPED_TRACE(row.label);
        // One form serves all the rows, so each row writes all five fields; one left out would
        // carry over from the row before.
        draft().setName(QString::fromUtf8(row.name));
        draft().setAmountText(QString::fromUtf8(row.amount));
        draft().setKind(row.kind);
        draft().setAccount(at(row.account));
        draft().setToAccount(at(row.toAccount));
        EXPECT_EQ(form.validationHint(), QString::fromUtf8(row.hint));
        // Ties the two answers together, so the form can't refuse a draft without giving a reason
        // or give a reason while accepting it.
        EXPECT_EQ(form.isValid(), form.validationHint().isEmpty());
    }
}

TEST_F(TransactionEditorTest, AnInvalidDraftSavesNothingAndStaysOpen)
{
    TransactionEditor &form = quickAdd();
    form.setName(QStringLiteral("Move"));
    form.setAmountText(QStringLiteral("5"));
    form.chooseKind(transfer);
    // The draft's account is still Cash, so a euro to-account makes the transfer invalid although
    // name and amount are filled in.
    draft().setToAccount(euros);
    EXPECT_FALSE(form.save());
    EXPECT_TRUE(store().transactions().isEmpty());
    EXPECT_TRUE(onEditorRoute());
    // An incomplete draft is reported by the validation hint; the save error is kept for writes
    // that failed.
    EXPECT_TRUE(form.saveError().isEmpty());
}

// A switch from one kind to another, with what the draft holds before it and what should be left
// after it.
struct KindCase {
    const char *label;
    TransactionKind from;
    // 'e' an expense category, 'i' an income category, 0 none.
    char category;
    TransactionKind to;
    bool keepsCategory;
    bool keepsPerson;
};

// A category survives a switch to transfer, or to the kind whose side it belongs to; a person
// survives when the new kind is expense. So income with an income category, switched to expense,
// loses the category but keeps the person, while a transfer holding an expense category gets back
// to expense with both.
const KindCase kindCases[] = {
    { "expense to income", expense, 'e', income, false, false },
    { "expense to transfer", expense, 'e', transfer, true, false },
    { "expense to expense", expense, 'e', expense, true, true },
    { "income to expense", income, 'i', expense, false, true },
    { "income to transfer", income, 'i', transfer, true, false },
    { "transfer back to the category's own side", transfer, 'e', expense, true, true },
    { "transfer to the other side", transfer, 'e', income, false, false },
    { "transfer to income with an income category", transfer, 'i', income, true, false },
};

TEST_F(TransactionEditorTest, SwitchingKindsClearsWhatTheNewKindCannotKeep)
{
    PersonRecord *anna = store().addPerson(QStringLiteral("Anna"));
    TransactionEditor &form = quickAdd();
    for (const KindCase &row : kindCases) {
        SCOPED_TRACE(row.label);
        CategoryRecord *chosen = row.category == 'e' ? category("Groceries")
            : row.category == 'i'                    ? category("Salary")
                                                     : nullptr;
        // The starting state goes straight into the draft, kind first, so that it can hold
        // mixtures such as an income with a person, which chooseKind() would have cleared. Only
        // the switch under test goes through the form.
        draft().setKind(row.from);
        draft().setCategory(chosen);
        draft().setPerson(anna);
        draft().setToAccount(bank);
        form.chooseKind(row.to);
        EXPECT_EQ(draft().kind(), row.to);
        EXPECT_EQ(draft().category(), row.keepsCategory ? chosen : nullptr);
        EXPECT_EQ(draft().person(), row.keepsPerson ? anna : nullptr);
        EXPECT_EQ(draft().toAccount(), bank) << "the to-account is never cleared";
    }
}

// The sections one kind shows. The account's title changes as well, because a transfer has two
// accounts to tell apart.
struct SectionCase {
    TransactionKind kind;
    bool category;
    const char *accountTitle;
    bool toAccount;
    bool person;
};

TEST_F(TransactionEditorTest, EachKindShowsItsSections)
{
    const SectionCase cases[] = {
        { expense, true, "Account", false, true },
        { income, true, "Account", false, false },
        { transfer, false, "From", true, false },
    };
    TransactionEditor &form = quickAdd();
    for (const SectionCase &row : cases) {
        SCOPED_TRACE(rawName(row.kind).toStdString());
        form.chooseKind(row.kind);
        EXPECT_EQ(form.showsCategorySection(), row.category);
        EXPECT_EQ(form.accountSectionTitle(), QString::fromUtf8(row.accountTitle));
        EXPECT_EQ(form.showsToAccountSection(), row.toAccount);
        EXPECT_EQ(form.showsPersonSection(), row.person);
    }
}

// An amount as typed, whether it is flagged as invalid, and the caption under it.
struct CaptionCase {
    const char *amount;
    TransactionKind kind;
    bool invalid;
    const char *caption;
};

// An empty field isn't flagged, since nothing has been entered yet, but a single space is. A
// decimal comma and a leading dollar sign are accepted. The limit counts significant digits and
// not length: the long power of ten has just one and passes, while 0.123… with 35 digits after the
// point fails even though its value is small.
const CaptionCase captionCases[] = {
    { "", expense, false, "Money going out" },
    { "", income, false, "Money coming in" },
    { "", transfer, false, "Money moving between your accounts" },
    { "12,50", expense, false, "Money going out" },
    { "$12.50", income, false, "Money coming in" },
    { "abc", expense, true, "Enter an amount, like 12.50" },
    { "0", income, true, "Enter an amount, like 12.50" },
    { "-3", transfer, true, "Enter an amount, like 12.50" },
    { " ", expense, true, "Enter an amount, like 12.50" },
    // The most an amount holds exactly: 34 significant digits.
    { "1234567890123456789012345678901234", expense, false, "Money going out" },
    { "10000000000000000000000000000000000000000000000000000000000000000", expense, false,
        "Money going out" },
    { "12345678901234567890123456789012345", expense, true, "Enter an amount, like 12.50" },
    { "0.12345678901234567890123456789012345", income, true, "Enter an amount, like 12.50" },
};

TEST_F(TransactionEditorTest, TheAmountCaptionFollowsTheKindUntilTheAmountIsNoPositiveNumber)
{
    TransactionEditor &form = quickAdd();
    for (const CaptionCase &row : captionCases) {
        SCOPED_TRACE(row.amount);
        form.chooseKind(row.kind);
        form.setAmountText(QString::fromUtf8(row.amount));
        EXPECT_EQ(form.amountIsInvalid(), row.invalid);
        EXPECT_EQ(form.amountCaption(), QString::fromUtf8(row.caption));
        // An empty field is measured as "0", so its width is that of a zero. Testing the first
        // character is the check for an empty C string, so the row with a lone space is measured
        // as typed.
        EXPECT_EQ(
            form.amountMeasureText(), *row.amount ? QString::fromUtf8(row.amount) : QStringLiteral("0"));
    }
}

// Needs no fixture, as the width comes from a static function of the text's width alone.
TEST(TransactionEditorWidth, TheAmountFieldIsEightWiderThanItsTextWithinLimits)
{
    // Text width plus 8, held between 48 and 220: 40 gives 48 and 41 gives 49, so the lower limit
    // stops mattering just there; 212 gives exactly 220, and 500 is cut to 220.
    const std::pair<qreal, qreal> cases[]
        = { { 0, 48 }, { 40, 48 }, { 41, 49 }, { 100, 108 }, { 212, 220 }, { 500, 220 } };
    for (const auto &[text, field] : cases)
        EXPECT_EQ(TransactionEditor::measuredAmountWidth(text), field) << text;
}

// A currency preference and a chosen account, with the code and symbol the amount card should
// show. No preference at all is different from a preference for a given code.
struct CurrencyCase {
    const char *label;
    std::optional<QString> preference;
    // Only the euro account is left.
    bool onlyEuros;
    char chosen;
    const char *code;
    const char *symbol;
};

TEST_F(TransactionEditorTest, TheAmountCardSpeaksTheChosenAccountsCurrencyOnlyAmongSeveral)
{
    // The row that leaves only euros must stay last: it removes Cash and Bank from the store, and
    // a later row choosing 'C' would use a removed account. Cash follows the preference, as the
    // CHF row shows, while the euro card stays in EUR whatever is preferred. A symbol that would
    // merely repeat the code is left empty.
    const CurrencyCase cases[] = {
        { "several currencies, a dollar account", QStringLiteral("USD"), false, 'C', "USD", "$" },
        { "several currencies, the euro account", QStringLiteral("USD"), false, 'E', "EUR", "€" },
        { "several currencies, no account", QStringLiteral("USD"), false, 0, "USD", "$" },
        { "no preference: the region's currency", std::nullopt, false, 'C', "USD", "$" },
        { "a currency whose symbol is its code", QStringLiteral("CHF"), false, 'C', "CHF", "" },
        { "every account in euros", QStringLiteral("USD"), true, 'E', "EUR", "€" },
    };
    TransactionEditor &form = quickAdd();
    for (const CurrencyCase &row : cases) {
        SCOPED_TRACE(row.label);
        if (row.onlyEuros) {
            store().remove(cash);
            store().remove(bank);
        }
        preferences().setCurrencyCode(row.preference);
        draft().setAccount(at(row.chosen));
        // Both the preference and the draft's account were changed behind the form, so it is told
        // to catch up before its currency is read.
        form.refresh();
        EXPECT_EQ(form.currencyCode(), QString::fromUtf8(row.code));
        EXPECT_EQ(form.currencySymbol(), QString::fromUtf8(row.symbol));
    }
}

TEST_F(TransactionEditorTest, ChoosingAnotherAccountChangesTheCurrencyAtOnce)
{
    TransactionEditor &form = quickAdd();
    // Created after the form has opened, so that only signals caused by the tap are counted.
    QSignalSpy changes(&form, &TransactionEditor::changed);
    // Goes through the chooser as a user would, with no refresh() afterwards: the form has to
    // follow by itself. The row is looked up by label, so the order of the chips doesn't matter.
    choosers().tapAccount(rowOf(choosers().accountChips(), QStringLiteral("Euro card")));
    EXPECT_EQ(form.currencyCode(), QStringLiteral("EUR"));
    EXPECT_FALSE(changes.isEmpty());
}

// Which links a saved transaction of this kind should carry; the draft holds all three in each
// case.
struct SavedLinksCase {
    TransactionKind kind;
    bool category;
    bool person;
    bool target;
};

TEST_F(TransactionEditorTest, SavingKeepsOnlyTheLinksOfItsKind)
{
    PersonRecord *anna = store().addPerson(QStringLiteral("Anna"));
    const SavedLinksCase cases[] = {
        { expense, true, true, false },
        { income, true, false, false },
        { transfer, false, false, true },
    };
    for (const SavedLinksCase &row : cases) {
        SCOPED_TRACE(rawName(row.kind).toStdString());
        // A successful save closes the form, so each row opens a new one.
        TransactionEditor &form = quickAdd();
        draft().setName(QStringLiteral("Entry"));
        draft().setAmountText(QStringLiteral("10"));
        // Set on the draft and not through chooseKind(), which would already have cleared some
        // links. What is missing from the record was therefore left out by save() itself.
        draft().setKind(row.kind);
        draft().setCategory(category("Groceries"));
        draft().setPerson(anna);
        draft().setToAccount(bank);
        ASSERT_TRUE(form.save());
        const TransactionRecord *saved = store().transactions().first();
        EXPECT_EQ(saved->category() != nullptr, row.category);
        EXPECT_EQ(saved->person() != nullptr, row.person);
        EXPECT_EQ(saved->transferTarget() != nullptr, row.target);
        // Empties the store again so that first() finds the next row's transaction.
        store().remove(store().transactions().first());
    }
}

TEST_F(TransactionEditorTest, EditingARuleMadeTransactionSavesInPlaceKeepsItsRuleAndSelectsItsNewDay)
{
    // The clock stands at March 15, 2024, so a monthly rule starting March 1 has one occurrence
    // due, and adding the rule creates that transaction at once. April's isn't due yet, hence the
    // size of 1.
    RecurringRule *rule = store().addRecurringRule(QStringLiteral("Rent"), dec("900"), expense, {},
        RecurringFrequency::monthly, 1, utc(2024, 3, 1), category("Rent"), cash, m_clock.now());
    ASSERT_EQ(store().transactions().size(), 1);
    TransactionRecord *rent = store().transactions().first();
    // Read before the edit, because saving changes this same record in place and its old time
    // could no longer be compared.
    const QTime timeOfDay = rent->date().time();

    TransactionEditor &form = edit(rent);
    EXPECT_EQ(form.title(), QStringLiteral("Edit transaction"));
    EXPECT_EQ(form.saveTitle(), QStringLiteral("Save"));
    EXPECT_TRUE(form.isEditing());
    EXPECT_EQ(form.amountText(), QStringLiteral("900"));

    form.setName(QStringLiteral("Rent for April"));
    form.chooseDay(2024, 4, 2);
    ASSERT_TRUE(form.save());
    EXPECT_EQ(store().transactions().size(), 1);
    EXPECT_EQ(rent->name(), QStringLiteral("Rent for April"));
    // Only the day moves: March 1 becomes April 2 at the same time of day. The link to the rule
    // survives, although the date no longer matches the rule's schedule.
    EXPECT_EQ(rent->date(), QDateTime(QDate(2024, 4, 2), timeOfDay, Qt::UTC));
    EXPECT_EQ(rent->rule(), rule);
    EXPECT_EQ(store().calendar().dateOf(store().selectedDay()), QDate(2024, 4, 2));
    EXPECT_EQ(store().calendar().dateOf(store().displayedMonth()).month(), 4);
}

TEST_F(TransactionEditorTest, SavingAnEditWhoseRecordWasDeletedMeanwhileClosesWithoutSaving)
{
    TransactionRecord *lunch = add("Lunch", "12", expense, utc(2024, 3, 10), cash);
    // A second record that stays, so that the reopened store can be seen to hold real data and not
    // just to be empty.
    add("Tea", "2", expense, utc(2024, 3, 9), cash);
    TransactionEditor &form = edit(lunch);
    form.setName(QStringLiteral("Dinner"));
    ASSERT_TRUE(store().remove(lunch));

    // Returns false because nothing was saved, yet the form still closes and shows no error: there
    // is no record left to try again with.
    EXPECT_FALSE(form.save());
    EXPECT_FALSE(onEditorRoute());
    EXPECT_TRUE(form.saveError().isEmpty());
    // The editor was built on the tracker, so it goes first, and the store goes last. The next
    // store() then reads the file afresh; form and lunch must not be used from here on.
    m_editor.reset();
    m_tracker.reset();
    m_store.reset();
    ASSERT_EQ(store().transactions().size(), 1) << "nothing came back in the file";
    EXPECT_EQ(store().transactions().first()->name(), u"Tea"_qs);
}

TEST_F(TransactionEditorTest, CancelLeavesTheEditedRecordAsItWas)
{
    TransactionRecord *lunch = add("Lunch", "12", expense, utc(2024, 3, 10), cash);
    TransactionEditor &form = edit(lunch);
    form.setName(QStringLiteral("Dinner"));
    form.setAmountText(QStringLiteral("30"));
    form.chooseKind(income);
    // The changes so far live in the draft, and the record is written only by save(), so closing
    // has nothing to undo.
    form.close();
    EXPECT_EQ(tracker().route(), ExpenseTracker::Route::calendar);
    EXPECT_EQ(lunch->name(), QStringLiteral("Lunch"));
    EXPECT_EQ(lunch->amount(), dec("12"));
    EXPECT_EQ(lunch->kindValue(), expense);
}

TEST_F(TransactionEditorTest, ChoosingADayKeepsTheTimeOfDay)
{
    TransactionEditor &form = quickAdd();
    draft().setDate(utc(2024, 3, 15, 18, 45));
    form.refresh();
    EXPECT_EQ(form.dateText(), QStringLiteral("Mar 15, 2024"));
    EXPECT_EQ(form.weekdayName(), QStringLiteral("Friday"));
    EXPECT_EQ(form.dayKey(), QStringLiteral("2024-03-15"));
    EXPECT_EQ(form.todayKey(), QStringLiteral("2024-03-15"));
    // 2024 is a leap year, so February 29 exists and is taken, with 18:45 carried over from the
    // old date.
    form.chooseDay(2024, 2, 29);
    EXPECT_EQ(draft().date(), utc(2024, 2, 29, 18, 45));
    EXPECT_EQ(form.weekdayName(), QStringLiteral("Thursday"));
    EXPECT_EQ(form.monthTitle(2024, 2), QStringLiteral("February 2024"));
    // A date that doesn't exist is ignored and not rolled over into March, so the draft keeps
    // February 29.
    form.chooseDay(2024, 2, 30);
    EXPECT_EQ(draft().date(), utc(2024, 2, 29, 18, 45)) << "no such day";
}

// The chooser's arrow keys: a day either way, a week up or down, across months and years.
TEST_F(TransactionEditorTest, MovingTheDayByKeysKeepsTheTimeOfDayAcrossMonths)
{
    TransactionEditor &form = quickAdd();
    draft().setDate(utc(2024, 3, 1, 9, 30));
    form.refresh();
    // One day back from March 1 is February 29 in a leap year; seven days on from there is March
    // 7. Further down, December 28 plus seven crosses into January 4, 2025, so the year shown must
    // follow too.
    form.moveDay(-1);
    EXPECT_EQ(draft().date(), utc(2024, 2, 29, 9, 30));
    EXPECT_EQ(form.dateMonth(), 2);
    form.moveDay(7);
    EXPECT_EQ(draft().date(), utc(2024, 3, 7, 9, 30));
    draft().setDate(utc(2024, 12, 28, 9, 30));
    form.refresh();
    form.moveDay(7);
    EXPECT_EQ(draft().date(), utc(2025, 1, 4, 9, 30));
    EXPECT_EQ(form.dateYear(), 2025);
}

TEST_F(TransactionEditorTest, AFailedAddKeepsTheFormOpenAndTryingAgainSavesOnce)
{
    TransactionEditor &form = quickAdd();
    form.setAmountText(QStringLiteral("4.20"));
    form.setName(QStringLiteral("Coffee"));
    {
        // Makes inserts into the store's file fail for as long as this object lives. The braces
        // end that before the second attempt, which is then able to succeed.
        Refusal refusal(storePath(), "INSERT");
        EXPECT_FALSE(form.save());
    }
    EXPECT_TRUE(onEditorRoute());
    EXPECT_EQ(form.saveError(), QStringLiteral("Couldn't save: disk is full"));
    // The failed record must not linger in memory either, or the retry would leave two.
    EXPECT_TRUE(store().transactions().isEmpty());
    EXPECT_EQ(form.name(), QStringLiteral("Coffee"));
    EXPECT_EQ(form.amountText(), QStringLiteral("4.20"));

    ASSERT_TRUE(form.save());
    EXPECT_TRUE(form.saveError().isEmpty());
    EXPECT_EQ(store().transactions().size(), 1);
    // Reading the file again shows that the failed attempt left nothing behind that the retry
    // wrote along with its own row.
    m_editor.reset();
    m_tracker.reset();
    m_store.reset();
    EXPECT_EQ(store().transactions().size(), 1) << "the file holds the one transaction";
}

TEST_F(TransactionEditorTest, AFailedEditKeepsTheStoredValuesUntilTryingAgainSavesIt)
{
    TransactionRecord *lunch = add("Lunch", "12", expense, utc(2024, 3, 10), cash);
    TransactionEditor &form = edit(lunch);
    form.setName(QStringLiteral("Dinner"));
    {
        Refusal refusal(storePath(), "UPDATE");
        EXPECT_FALSE(form.save());
    }
    EXPECT_TRUE(onEditorRoute());
    EXPECT_EQ(form.saveError(), QStringLiteral("Couldn't save: disk is full"));
    // Memory has to agree with the file after a refused update: the record still says Lunch, while
    // the form keeps the typed Dinner for another try.
    EXPECT_EQ(lunch->name(), QStringLiteral("Lunch"));
    EXPECT_EQ(form.name(), QStringLiteral("Dinner"));

    ASSERT_TRUE(form.save());
    EXPECT_EQ(lunch->name(), QStringLiteral("Dinner"));
    EXPECT_EQ(store().transactions().size(), 1);
}

TEST_F(TransactionEditorTest, DeletingTakesTwoPressesAndSuppressesARuleMadeDay)
{
    RecurringRule *rule = store().addRecurringRule(QStringLiteral("Rent"), dec("900"), expense, {},
        RecurringFrequency::monthly, 1, utc(2024, 3, 1), nullptr, cash, m_clock.now());
    TransactionRecord *rent = store().transactions().first();
    TransactionEditor &form = edit(rent);
    EXPECT_FALSE(form.deleteArmed());
    EXPECT_EQ(form.deleteHelp(), QStringLiteral("Delete this transaction"));

    // The first press only arms the button and changes its help text; the record goes on the
    // second.
    form.pressDelete();
    EXPECT_TRUE(form.deleteArmed());
    EXPECT_EQ(form.deleteHelp(), QStringLiteral("Tap again to delete"));
    EXPECT_TRUE(onEditorRoute());
    EXPECT_EQ(store().transactions().size(), 1);

    form.pressDelete();
    EXPECT_TRUE(store().transactions().isEmpty());
    // The rule remembers the day of the deleted occurrence. Without that entry, the materializing
    // below would find March 1 due again and recreate the transaction.
    EXPECT_EQ(rule->suppressedDates(), QList<QDate> { QDate(2024, 3, 1) });
    EXPECT_EQ(tracker().route(), ExpenseTracker::Route::calendar);
    store().materializeRecurringRules(m_clock.now());
    EXPECT_TRUE(store().transactions().isEmpty()) << "the deleted occurrence does not come back";
}

// However its record goes, by the form's own delete or elsewhere, the form stays the edit it was, with what
// it showed (a failed save's line included), until it is gone: never a new transaction's form.
TEST_F(TransactionEditorTest, AFormWhoseRecordIsDeletedStaysTheEditItWas)
{
    // Two ways for the record to go: the form's own delete, which also leaves the editor, and a
    // removal in the store, which leaves the form standing open.
    for (const bool byItsTrash : { true, false }) {
        SCOPED_TRACE(byItsTrash ? "by its trash" : "elsewhere");
        TransactionRecord *lunch = add(
            "Lunch with the regional sales team at the harbour", "12.45", expense, utc(2024, 3, 10), cash);
        TransactionEditor &form = edit(lunch);
        form.setName(QStringLiteral("Dinner with the regional sales team at the harbour"));
        {
            // A refused save puts an error line on the form, so there is something to lose when
            // the record disappears.
            Refusal refusal(storePath(), "UPDATE");
            ASSERT_FALSE(form.save());
        }
        // Copied before the deletion, so the later comparison is with the text as it was then.
        const QString failed = form.saveError();
        ASSERT_FALSE(failed.isEmpty());
        if (byItsTrash) {
            form.pressDelete();
            form.pressDelete();
            EXPECT_FALSE(onEditorRoute());
        } else {
            ASSERT_TRUE(store().remove(lunch));
        }
        ASSERT_TRUE(store().transactions().isEmpty());
        EXPECT_TRUE(form.isEditing());
        EXPECT_EQ(form.title(), QStringLiteral("Edit transaction"));
        EXPECT_EQ(form.saveTitle(), QStringLiteral("Save"));
        // Deleting by the form's trash has left the editor, so the route has no title; after a
        // removal elsewhere the route is still the editor and keeps its edit title.
        EXPECT_EQ(tracker().routeTitle(), byItsTrash ? QString() : QStringLiteral("Edit transaction"));
        EXPECT_EQ(form.name(), QStringLiteral("Dinner with the regional sales team at the harbour"));
        EXPECT_EQ(form.amountText(), QStringLiteral("12.45"));
        EXPECT_EQ(form.saveError(), failed);
        // Leaves the editor after the pass where the record was removed elsewhere, as the form
        // doesn't close by itself there.
        form.close();
    }
}

TEST_F(TransactionEditorTest, AFailedDeleteSaysSoAndDisarms)
{
    TransactionRecord *lunch = add("Lunch", "12", expense, utc(2024, 3, 10), cash);
    TransactionEditor &form = edit(lunch);
    form.pressDelete();
    {
        Refusal refusal(storePath(), "DELETE");
        form.pressDelete();
    }
    EXPECT_TRUE(onEditorRoute());
    // Back to unarmed after the refusal, so trying again takes two presses and a single further
    // press deletes nothing.
    EXPECT_FALSE(form.deleteArmed());
    EXPECT_EQ(form.saveError(), QStringLiteral("Couldn't save: disk is full"));
    EXPECT_EQ(store().transactions().size(), 1);
}

TEST_F(TransactionEditorTest, AReplacedDraftStartsTheFormOver)
{
    TransactionRecord *lunch = add("Lunch", "12", expense, utc(2024, 3, 10), cash);
    TransactionEditor &form = edit(lunch);
    // Leaves traces of the edit in the form and its choosers: an armed delete, an open new-person
    // row with a name, and a picked symbol. None of them may reach the next draft.
    form.pressDelete();
    choosers().setShowNewPersonRow(true);
    choosers().setNewPersonName(QStringLiteral("Ann"));
    choosers().setNewCategorySymbol(QStringLiteral("cart"));

    // Arrives while the edit is still open, so the same form object has to switch to a new
    // expense.
    AppBus::instance().postQuickAddExpense();
    EXPECT_FALSE(form.isEditing());
    EXPECT_FALSE(form.deleteArmed());
    EXPECT_FALSE(choosers().showNewPersonRow());
    EXPECT_TRUE(choosers().newPersonName().isEmpty());
    // The symbol goes back to its default "tag" and not to empty, unlike the person's name.
    EXPECT_EQ(choosers().newCategorySymbol(), QStringLiteral("tag"));
}

} // namespace
