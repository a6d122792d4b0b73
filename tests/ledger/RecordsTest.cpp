/*
 * Checks record classes by themselves and linked in an in-memory context, then budgets and
 * accounts read back from a store file. The first tests build records on the stack, with no
 * context, and look at how raw names become enum values and how person filters match. The Links
 * tests hand records to a ModelContext and follow the inverse lists as links change or their
 * targets are removed. The last two tests use StoreFixture and open the same file more than once,
 * so that a value has to survive being written and read.
 */
#include "ModelContext.h"
#include "PersonFilter.h"
#include "StoreFixture.h"

namespace {

struct KindCase {
    const char *stored;
    TransactionKind read;
};

class StoredKind : public ::testing::TestWithParam<KindCase>
{
};

TEST_P(StoredKind, ReadsAsItsKindOrAsAnExpense)
{
    // Built as income, so that an expected expense can only come from reading the new raw name,
    // not from a value left over from the constructor.
    TransactionRecord transaction(QStringLiteral("x"), 1, TransactionKind::income, {}, utc(2024, 1, 1),
        nullptr, nullptr, nullptr, nullptr, nullptr);
    transaction.setKind(QString::fromLatin1(GetParam().stored));
    EXPECT_EQ(transaction.kindValue(), GetParam().read);
    // Reading falls back but the text stays: "refund" gives the kind expense while kind() still
    // returns "refund".
    EXPECT_EQ(transaction.kind(), QString::fromLatin1(GetParam().stored));

    RecurringRule rule(QStringLiteral("x"), 1, TransactionKind::income, {}, RecurringFrequency::monthly, 1,
        utc(2024, 1, 1), nullptr, nullptr);
    rule.setKind(QString::fromLatin1(GetParam().stored));
    EXPECT_EQ(rule.kindValue(), GetParam().read);
}

// Names match exactly, case included, so "Income" falls back to expense just as the empty name and
// "refund" do.
INSTANTIATE_TEST_SUITE_P(Records, StoredKind,
    ::testing::Values(KindCase { "income", TransactionKind::income },
        KindCase { "expense", TransactionKind::expense }, KindCase { "transfer", TransactionKind::transfer },
        KindCase { "", TransactionKind::expense }, KindCase { "Income", TransactionKind::expense },
        KindCase { "refund", TransactionKind::expense }));

TEST(Records, WritingAKindOrFrequencyValueStoresItsRawName)
{
    TransactionRecord transaction(QStringLiteral("x"), 1, TransactionKind::income, {}, utc(2024, 1, 1),
        nullptr, nullptr, nullptr, nullptr, nullptr);
    transaction.setKind(QString());
    transaction.setKindValue(TransactionKind::transfer);
    EXPECT_EQ(transaction.kind(), QStringLiteral("transfer"));

    RecurringRule rule(QStringLiteral("x"), 1, TransactionKind::expense, {}, RecurringFrequency::weekly, 2,
        utc(2024, 1, 1), nullptr, nullptr);
    EXPECT_EQ(rule.frequency(), QStringLiteral("weekly"));
    // The rule was built as weekly, so monthly here shows the fallback at work. "Weekly" fails for
    // its capital letter.
    for (const char *stored : { "daily", "", "Weekly" }) {
        rule.setFrequency(QString::fromLatin1(stored));
        EXPECT_EQ(rule.frequencyValue(), RecurringFrequency::monthly) << stored;
    }
    rule.setFrequencyValue(RecurringFrequency::quarterly);
    EXPECT_EQ(rule.frequency(), QStringLiteral("quarterly"));
    EXPECT_EQ(transactionKindFromRawName(u"expense"), TransactionKind::expense);
    // The parsing function itself reports an unknown name as nullopt; the fallback to monthly
    // appears only in the rule's frequencyValue().
    EXPECT_EQ(recurringFrequencyFromRawName(u"fortnightly"), std::nullopt);
}

TEST(Records, ANewRuleIsActiveWithAnEmptyListOfSuppressedDays)
{
    RecurringRule rule(QStringLiteral("Rent"), 900, TransactionKind::expense, {}, RecurringFrequency::monthly,
        1, utc(2024, 1, 1), nullptr, nullptr);
    EXPECT_TRUE(rule.isActive());
    // A new rule has a list that is present and empty, not a missing one. This has to be an ASSERT
    // because the next line dereferences the optional.
    ASSERT_TRUE(rule.suppressedDates().has_value());
    EXPECT_TRUE(rule.suppressedDates()->isEmpty());
    EXPECT_TRUE(rule.transactions().isEmpty());
}

TEST(Records, PersonFilterGoesByTheVeryRecord)
{
    // Both records have the same name and creation time, so only their identity can tell them
    // apart in the filter checks.
    PersonRecord anna(QStringLiteral("Anna"), utc(2024, 1, 1));
    PersonRecord otherAnna(QStringLiteral("Anna"), utc(2024, 1, 1));
    const auto madeFor = [](PersonRecord *person) {
        return std::make_unique<TransactionRecord>(QStringLiteral("x"), 1, TransactionKind::expense,
            QString(), utc(2024, 1, 1), nullptr, nullptr, nullptr, nullptr, person);
    };
    const auto forNobody = madeFor(nullptr);
    const auto forAnna = madeFor(&anna);
    const auto forOtherAnna = madeFor(&otherAnna);

    EXPECT_TRUE(PersonFilter::all().includes(*forAnna));
    EXPECT_TRUE(PersonFilter::selfOnly().includes(*forNobody));
    EXPECT_FALSE(PersonFilter::selfOnly().includes(*forAnna));
    EXPECT_TRUE(PersonFilter::person(&anna).includes(*forAnna));
    EXPECT_FALSE(PersonFilter::person(&anna).includes(*forOtherAnna));
    EXPECT_FALSE(PersonFilter::person(&anna).includes(*forNobody));

    EXPECT_EQ(PersonFilter::all(), PersonFilter());
    EXPECT_EQ(PersonFilter::person(&anna), PersonFilter::person(&anna));
    EXPECT_NE(PersonFilter::person(&anna), PersonFilter::person(&otherAnna));
    EXPECT_NE(PersonFilter::selfOnly(), PersonFilter::all());
}

class Links : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        context = ModelContext::inMemory(&error);
        ASSERT_TRUE(context) << error.toStdString();
        food = context->insert(
            std::make_unique<CategoryRecord>(QStringLiteral("Food"), QStringLiteral("cart"), false));
        bank = context->insert(
            std::make_unique<AccountRecord>(QStringLiteral("Bank"), 0, std::nullopt, utc(2024, 1, 1)));
        // Alike with bank in every field, so the tests can tell the two accounts apart only by
        // record, not by value.
        wallet = context->insert(
            std::make_unique<AccountRecord>(QStringLiteral("Bank"), 0, std::nullopt, utc(2024, 1, 1)));
    }

    // A target turns the transaction into a transfer; without one it is an expense. Either way it
    // is linked to food.
    TransactionRecord *add(AccountRecord *account, AccountRecord *target = nullptr)
    {
        return context->insert(std::make_unique<TransactionRecord>(QStringLiteral("x"), 1,
            target ? TransactionKind::transfer : TransactionKind::expense, QString(), utc(2024, 1, 1), food,
            account, target, nullptr, nullptr));
    }

    // Takes over each inserted record; the pointers below are borrowed from it and must not be
    // deleted by a test.
    std::unique_ptr<ModelContext> context;
    CategoryRecord *food = nullptr;
    AccountRecord *bank = nullptr;
    AccountRecord *wallet = nullptr;
};

TEST_F(Links, SettingAToOneFieldMovesTheRecordBetweenInverseLists)
{
    EXPECT_NE(bank->persistentModelID(), wallet->persistentModelID());
    TransactionRecord *first = add(bank);
    TransactionRecord *second = add(bank);
    EXPECT_EQ(bank->transactions(), (QList<TransactionRecord *> { first, second }));
    // Only the transaction's own field is set. Both accounts' lists must follow from that, while
    // food's list keeps both transactions.
    first->setAccount(wallet);
    EXPECT_EQ(bank->transactions(), QList<TransactionRecord *> { second });
    EXPECT_EQ(wallet->transactions(), QList<TransactionRecord *> { first });
    EXPECT_EQ(food->transactions().size(), 2);
}

TEST_F(Links, DeletingALinkedRecordClearsTheLinksToIt)
{
    TransactionRecord *spent = add(bank);
    TransactionRecord *moved = add(wallet, bank);
    auto *budget = context->insert(std::make_unique<BudgetRecord>(food, 100, true, std::nullopt));
    auto *rule = context->insert(std::make_unique<RecurringRule>(QStringLiteral("r"), 1,
        TransactionKind::expense, QString(), RecurringFrequency::monthly, 1, utc(2024, 1, 1), food, bank));
    // Nothing is saved between the removals and the checks, and the removed food record is still
    // read through its pointer.
    context->remove(food);
    context->remove(bank);
    EXPECT_TRUE(food->isDeleted());
    EXPECT_EQ(spent->category(), nullptr);
    EXPECT_EQ(spent->account(), nullptr);
    // For this transfer bank was only the target, so that link is cleared and the source account
    // stays.
    EXPECT_EQ(moved->account(), wallet);
    EXPECT_EQ(moved->transferTarget(), nullptr);
    EXPECT_EQ(budget->category(), nullptr);
    EXPECT_EQ(rule->category(), nullptr);
    EXPECT_EQ(rule->account(), nullptr);
    QString error;
    EXPECT_TRUE(context->save(&error)) << error.toStdString();
}

TEST_F(StoreFixture, ABudgetStoredWithoutCarryOverCarriesOver)
{
    // The temporary store is destroyed at the end of this statement, before the raw connection
    // below opens the file.
    open()->addBudget(nullptr, 50, false, std::nullopt);
    {
        QString error;
        SQLiteDatabase db = SQLiteDatabase::open(storePath(), SQLiteDatabase::Mode::readWrite, &error);
        // The row leaves the carry-over column unnamed, which is the case under test.
        ASSERT_TRUE(
            db.exec("INSERT INTO BudgetRecord (monthlyLimit, currencyCode) VALUES ('80', 'EUR')", &error))
            << error.toStdString();
    }
    const auto store = open();
    ASSERT_EQ(store->budgets().size(), 2);
    // A carry-over stored as false stays false; only the row without one reads as true.
    EXPECT_FALSE(store->budgets()[0]->carriesOver());
    EXPECT_TRUE(store->budgets()[1]->carriesOver());
    EXPECT_EQ(store->budgets()[1]->monthlyLimit(), 80);
}

TEST_F(StoreFixture, ARecordKeepsItsIdentifierAndObjectAcrossSavesAndRuns)
{
    const auto store = open();
    AccountRecord *first = store->addAccount(QStringLiteral("Cash"), 0, std::nullopt);
    AccountRecord *second = store->addAccount(QStringLiteral("Cash"), 0, std::nullopt);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    const PersistentIdentifier id = first->persistentModelID();
    // An unrelated change in between, after which the account must be the same object with the
    // same identifier.
    store->addPerson(QStringLiteral("Anna"));
    EXPECT_EQ(store->accounts().first(), first);
    EXPECT_EQ(first->persistentModelID(), id);

    // A second store on the same file builds its own objects, so here only the identifiers are
    // compared.
    const auto again = open();
    EXPECT_EQ(again->accounts().first()->persistentModelID(), id);
}

} // namespace
