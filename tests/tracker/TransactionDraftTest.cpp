/*
 * Tests how a TransactionDraft is filled and judged. Drafts come from the default constructor,
 * from an instant and an account, or from a stored record; setters then change them, and
 * firstMissing() and isValid() are asked with USD as the app's currency. The accounts made in
 * SetUp() differ in their currency codes, which is what the transfer rules turn on. The later
 * tests cover records with unusual contents, stored transfers between currencies and links to
 * records that have been removed.
 */
#include "TransactionDraft.h"
#include "TrackerFixture.h"

namespace {

class TransactionDraftTest : public TrackerFixture
{
protected:
    // The base SetUp() runs first, as the accounts are made in its store. A and B have no currency
    // code of their own and count as the app's currency, while E is in euros and U names dollars
    // outright.
    void SetUp() override
    {
        TrackerFixture::SetUp();
        m_accounts = { { 'A', account("Cash") }, { 'B', account("Bank") },
            { 'E', account("Euro", QStringLiteral("EUR")) },
            { 'U', account("Dollars", QStringLiteral("USD")) } };
    }

    // An unknown key gives a null pointer, so the 0 in the validity table stands for no account.
    AccountRecord *at(char key) const { return m_accounts.value(key); }

    QHash<char, AccountRecord *> m_accounts;
};

struct ValidityCase {
    const char *label;
    const char *name;
    const char *amount;
    TransactionKind kind;
    char account;
    char toAccount;
    // No value means that the draft is complete and must be valid.
    std::optional<TransactionDraft::Missing> missing;
};

using Missing = TransactionDraft::Missing;
constexpr auto expense = TransactionKind::expense;
constexpr auto transfer = TransactionKind::transfer;

// Each row has at most one thing wrong, so a failure points at a single rule. The to-account
// matters only for transfers: A to A is fine for an expense but counts as missing for a transfer.
// A to U passes because an account without a code and one marked USD are the same currency when
// the app uses USD, whereas A to E is refused.
const ValidityCase validityCases[] = {
    { "a blank name", " \n\t", "12", expense, 'A', 0, Missing::name },
    { "a name with spaces around it", " Lunch ", "12", expense, 'A', 0, std::nullopt },
    { "a zero amount", "Lunch", "0", expense, 'A', 0, Missing::amount },
    { "a negative amount", "Lunch", "-5", expense, 'A', 0, Missing::amount },
    { "an amount that is no number", "Lunch", "abc", expense, 'A', 0, Missing::amount },
    { "an empty amount", "Lunch", "", expense, 'A', 0, Missing::amount },
    { "a decimal comma", "Lunch", "12,50", expense, 'A', 0, std::nullopt },
    { "a decimal point", "Lunch", "12.50", expense, 'A', 0, std::nullopt },
    { "a currency sign", "Lunch", "$12.50", expense, 'A', 0, std::nullopt },
    { "no account", "Lunch", "12", expense, 0, 0, Missing::account },
    { "an expense keeping a to-account equal to its account", "Lunch", "12", expense, 'A', 'A',
        std::nullopt },
    { "an income without a to-account", "Pay", "12", TransactionKind::income, 'A', 0, std::nullopt },
    { "a transfer without a to-account", "Move", "12", transfer, 'A', 0, Missing::toAccount },
    { "a transfer to its own account", "Move", "12", transfer, 'A', 'A', Missing::toAccount },
    { "a transfer between two accounts", "Move", "12", transfer, 'A', 'B', std::nullopt },
    { "a new transfer into another currency", "Move", "12", transfer, 'A', 'E',
        Missing::toAccountInSameCurrency },
    { "a transfer to an account whose own code is the app currency", "Move", "12", transfer, 'A', 'U',
        std::nullopt },
};

TEST_F(TransactionDraftTest, ValidityNamesWhatIsMissingFirst)
{
    for (const ValidityCase &row : validityCases) {
        SCOPED_TRACE(row.label);
        TransactionDraft draft = TransactionDraft::empty(utc(2024, 3, 15), at(row.account));
        draft.setName(QString::fromUtf8(row.name));
        draft.setAmountText(QString::fromUtf8(row.amount));
        draft.setKind(row.kind);
        draft.setToAccount(at(row.toAccount));
        EXPECT_EQ(draft.firstMissing(QStringLiteral("USD")), row.missing);
        // The two answers must agree: a draft is valid exactly when nothing is missing.
        EXPECT_EQ(draft.isValid(QStringLiteral("USD")), !row.missing.has_value());
    }
}

TEST_F(TransactionDraftTest, ANewDraftHasEveryDefault)
{
    // A default draft takes its date from the system clock and not from the fixture's fixed one,
    // so the date is bracketed between two readings of the real time.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const TransactionDraft draft;
    EXPECT_TRUE(draft.name().isEmpty());
    EXPECT_TRUE(draft.amountText().isEmpty());
    EXPECT_TRUE(draft.note().isEmpty());
    EXPECT_EQ(draft.kind(), TransactionKind::expense);
    EXPECT_GE(draft.date(), before);
    EXPECT_LE(draft.date(), QDateTime::currentDateTimeUtc());
    EXPECT_EQ(draft.category(), nullptr);
    EXPECT_EQ(draft.account(), nullptr);
    EXPECT_EQ(draft.toAccount(), nullptr);
    EXPECT_EQ(draft.person(), nullptr);
    EXPECT_EQ(draft.editingRecord(), nullptr);
}

TEST_F(TransactionDraftTest, AnEmptyDraftKeepsTheInstantAndTheAccount)
{
    // The last minute of a leap day, with odd milliseconds, would show any rounding or shift of
    // the date.
    const QDateTime instant = utc(2024, 2, 29, 23, 59).addMSecs(123);
    const TransactionDraft withAccount = TransactionDraft::empty(instant, at('B'));
    EXPECT_EQ(withAccount.date(), instant);
    EXPECT_EQ(withAccount.account(), at('B'));
    EXPECT_EQ(withAccount.kind(), TransactionKind::expense);
    EXPECT_EQ(TransactionDraft::empty(instant, nullptr).account(), nullptr);
}

TEST_F(TransactionDraftTest, EditingCopiesTheRecord)
{
    PersonRecord *mom = store().addPerson(QStringLiteral("Mom"));
    TransactionRecord *record = add(
        "Groceries", "1234.5", expense, utc(2024, 3, 2, 9, 30), at('A'), mom, nullptr, category("Groceries"));
    record->setNote(QStringLiteral("weekly"));

    const TransactionDraft draft = TransactionDraft::editing(*record);
    EXPECT_EQ(draft.name(), QStringLiteral("Groceries"));
    // The text carries no grouping separator, so parsedAmount() reads back the same number that
    // was stored.
    EXPECT_EQ(draft.amountText(), QStringLiteral("1234.5"));
    EXPECT_EQ(draft.parsedAmount(), dec("1234.5"));
    EXPECT_EQ(draft.kind(), expense);
    EXPECT_EQ(draft.note(), QStringLiteral("weekly"));
    EXPECT_EQ(draft.date(), utc(2024, 3, 2, 9, 30));
    EXPECT_EQ(draft.category(), category("Groceries"));
    EXPECT_EQ(draft.account(), at('A'));
    EXPECT_EQ(draft.person(), mom);
    EXPECT_EQ(draft.toAccount(), nullptr);
    EXPECT_EQ(draft.editingRecord(), record);
}

TEST_F(TransactionDraftTest, EditingOddRecords)
{
    TransactionRecord *trailingZeros = add("Coffee", "12.50", expense, utc(2024, 3, 2));
    // The text comes from the number's value, so 12.50 loses its trailing zero.
    EXPECT_EQ(TransactionDraft::editing(*trailingZeros).amountText(), QStringLiteral("12.5"));

    TransactionRecord *unknownKind = add("Refund", "3", TransactionKind::income, utc(2024, 3, 2), at('A'));
    // The kind is set here as plain text, so a record can hold one that the enum lacks. The record
    // starts as income so that reading it as an expense can only come from the fallback.
    unknownKind->setKind(QStringLiteral("refund"));
    ASSERT_TRUE(store().persistChanges());
    EXPECT_EQ(TransactionDraft::editing(*unknownKind).kind(), expense);

    TransactionRecord *move = add("Save", "50", transfer, utc(2024, 3, 2), at('A'), nullptr, at('B'));
    const TransactionDraft draft = TransactionDraft::editing(*move);
    EXPECT_EQ(draft.kind(), transfer);
    EXPECT_EQ(draft.toAccount(), at('B'));

    TransactionRecord *orphan = add("Lost", "1", transfer, utc(2024, 3, 2));
    // Neither account is set, so both ends of the transfer are missing; the account is the one
    // named first.
    EXPECT_EQ(TransactionDraft::editing(*orphan).firstMissing(QStringLiteral("USD")), Missing::account);
}

TEST_F(TransactionDraftTest, AStoredTransferBetweenCurrenciesStaysEditableUntilItsAccountsChange)
{
    // A counts as USD and E is EUR. The same pair is refused for a new draft, but a transfer
    // already stored that way can still be edited.
    TransactionRecord *stored = add("Move", "10", transfer, utc(2024, 3, 2), at('A'), nullptr, at('E'));
    TransactionDraft draft = TransactionDraft::editing(*stored);
    EXPECT_TRUE(draft.isValid(QStringLiteral("USD")));

    draft.setToAccount(at('B'));
    EXPECT_TRUE(draft.isValid(QStringLiteral("USD")));
    // The target is E again, as in the stored record, but the source is now U instead of A. The
    // allowance covers only the stored pair, so the currency rule applies once more.
    draft.setAccount(at('U'));
    draft.setToAccount(at('E'));
    EXPECT_EQ(draft.firstMissing(QStringLiteral("USD")), Missing::toAccountInSameCurrency);

    // This record was stored as an expense, so it has no earlier transfer to keep, and turning it
    // into one from A to E is judged like a new draft.
    TransactionRecord *wasExpense = add("Lunch", "10", expense, utc(2024, 3, 2), at('A'));
    TransactionDraft turned = TransactionDraft::editing(*wasExpense);
    turned.setKind(transfer);
    turned.setToAccount(at('E'));
    EXPECT_EQ(turned.firstMissing(QStringLiteral("USD")), Missing::toAccountInSameCurrency);
}

TEST_F(TransactionDraftTest, LinksToDeletedRecordsReadAsNone)
{
    PersonRecord *friendOf = store().addPerson(QStringLiteral("Sam"));
    AccountRecord *spare = account("Spare");
    TransactionDraft draft = TransactionDraft::empty(utc(2024, 3, 15), spare);
    draft.setName(QStringLiteral("Gift"));
    draft.setAmountText(QStringLiteral("5"));
    draft.setPerson(friendOf);
    // The draft must be valid beforehand, so that the missing account further down can only come
    // from the removal.
    ASSERT_TRUE(draft.isValid(QStringLiteral("USD")));

    ASSERT_TRUE(store().remove(spare));
    ASSERT_TRUE(store().remove(friendOf));
    // The draft was not told of the removals, yet it must not hand out pointers to records that
    // are gone.
    EXPECT_EQ(draft.account(), nullptr);
    EXPECT_EQ(draft.person(), nullptr);
    EXPECT_EQ(draft.firstMissing(QStringLiteral("USD")), Missing::account);
}

} // namespace
