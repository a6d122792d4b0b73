/*
 * Drives an ExpenseStore over a SQLite file and checks what adding, editing and deleting records
 * does to the lists in memory, to the file and to the signals. SetUp builds and saves one small
 * ledger afresh for a test, which then changes it through the store, or through record setters
 * followed by a save. Most outcomes are judged by comparing describe(), the state in memory, with
 * reloaded(), a fresh reading of the file. One table of changes runs twice, with the file writable
 * and with it locked. The last tests cover a save that breaks midway and how often observers are
 * told.
 */
#include "StoreFixture.h"

#include <QSignalSpy>

namespace {

// A small ledger: two accounts, a person, a weekly rule with the two March occurrences it made itself and one
// transaction made by hand.
class Mutations : public StoreFixture
{
protected:
    void SetUp() override
    {
        store = open();
        // first() needs a list that is not empty, so opening a new store must already have filled
        // in the default categories.
        food = store->categories().first();
        bank = store->addAccount(QStringLiteral("Bank"), 100, std::nullopt);
        cash = store->addAccount(QStringLiteral("Cash"), 0, QStringLiteral("EUR"));
        anna = store->addPerson(QStringLiteral("Anna"));
        // The last argument is the day up to which the rule catches up. With weekly and anchor 3
        // it falls on Tuesdays: 5 and 12 March are made at once, while 19 March lies past the 15th
        // and is not.
        rule = store->addRecurringRule(QStringLiteral("Gym"), 30, TransactionKind::expense, {},
            RecurringFrequency::weekly, 3, utc(2024, 3, 1), food, bank, utc(2024, 3, 15));
        gym5 = ruleMade(QDate(2024, 3, 5));
        gym12 = ruleMade(QDate(2024, 3, 12));
        // The four links at the end are category, account, transfer target and person, in that
        // order; null leaves a link empty.
        lunch = store->addTransaction(QStringLiteral("Lunch"), 12, TransactionKind::expense, {},
            utc(2024, 3, 7), food, cash, nullptr, anna);
        // Everything is on disk before a test starts, so a later failed save has a known state to
        // go back to. A failure here also keeps the test body from running.
        ASSERT_TRUE(store->persistChanges());
    }

    // What the rule made for that day.
    TransactionRecord *ruleMade(QDate day) const
    {
        // Matches on the recorded occurrence day, not on the date, because a transaction can be
        // moved to another date and still stand for the day it was made for.
        for (TransactionRecord *made : rule->transactions()) {
            if (made->occurrenceDay() == day)
                return made;
        }
        ADD_FAILURE() << "The rule made nothing on " << day.toString(Qt::ISODate).toStdString();
        return nullptr;
    }

public:
    // Open to the table of changes below.
    std::unique_ptr<ExpenseStore> store;
    // Plain pointers to the store's records, kept across saves, reloads and failed changes. The
    // tests read them even after a delete, to ask isDeleted(), so the store must keep the same
    // objects alive.
    CategoryRecord *food = nullptr;
    AccountRecord *bank = nullptr;
    AccountRecord *cash = nullptr;
    PersonRecord *anna = nullptr;
    RecurringRule *rule = nullptr;
    TransactionRecord *gym5 = nullptr;
    TransactionRecord *gym12 = nullptr;
    TransactionRecord *lunch = nullptr;
};

TEST_F(Mutations, AddingTrimsNamesAndKeepsAPersonOnlyForAnExpense)
{
    TransactionRecord *salary = store->addTransaction(QStringLiteral("  Salary\n"), 3000,
        TransactionKind::income, QStringLiteral("\tMarch "), utc(2024, 3, 1), nullptr, bank, nullptr, anna);
    ASSERT_TRUE(salary);
    EXPECT_EQ(salary->name(), QStringLiteral("Salary"));
    EXPECT_EQ(salary->note(), QStringLiteral("March"));
    // Anna was passed in, but the transaction is income, so the link is dropped without failing
    // the call.
    EXPECT_EQ(salary->person(), nullptr);
    EXPECT_EQ(salary->rule(), nullptr);
    EXPECT_EQ(salary->kind(), QStringLiteral("income"));

    // An account turns an empty currency code into no code at all, both when added and when
    // updated. Budgets differ when added, as the next test shows.
    AccountRecord *none = store->addAccount(QStringLiteral(" Wallet "), 5, QString());
    EXPECT_EQ(none->name(), QStringLiteral("Wallet"));
    EXPECT_EQ(none->currencyCode(), std::nullopt);
    EXPECT_EQ(none->createdAt(), utc(2024, 3, 15));
    EXPECT_EQ(store->addAccount(QStringLiteral("Euro"), 5, QStringLiteral("EUR"))->currencyCode(),
        QStringLiteral("EUR"));
    EXPECT_EQ(store->addPerson(QStringLiteral("\nBen "))->name(), QStringLiteral("Ben"));
    // Only the surrounding space of names and notes is trimmed; a symbol keeps its leading space.
    EXPECT_EQ(store->addCategory(QStringLiteral(" Books "), QStringLiteral(" book"), false)->symbol(),
        QStringLiteral(" book"));
    EXPECT_TRUE(store->update(none, QStringLiteral(" Purse "), 7, QStringLiteral("GBP")));
    EXPECT_EQ(none->name(), QStringLiteral("Purse"));
    EXPECT_TRUE(store->update(none, QStringLiteral("Purse"), 7, QString()));
    EXPECT_EQ(none->currencyCode(), std::nullopt);
}

TEST_F(Mutations, BudgetsKeepTheirCodeAsPassedUntilItIsChanged)
{
    BudgetRecord *budget = store->addBudget(food, 200, true, QString());
    // An optional holding an empty string is not equal to nullopt, so this proves that addBudget
    // stored the code as given. The update that follows turns the same empty code into nullopt.
    EXPECT_EQ(budget->currencyCode(), QString());
    EXPECT_TRUE(store->updateCurrencyCode(budget, QString(), std::nullopt));
    EXPECT_EQ(budget->currencyCode(), std::nullopt);
    EXPECT_TRUE(store->updateMonthlyLimit(budget, dec("250.5")));
    EXPECT_TRUE(store->updateCarriesOver(budget, false));
    EXPECT_EQ(describe(*store), reloaded());
    EXPECT_TRUE(store->remove(budget));
    EXPECT_TRUE(store->budgets().isEmpty());
}

TEST_F(Mutations, AnAccountWithItsOwnTransactionsIsNotDeleted)
{
    const QStringList before = describe(*store);
    // Lunch was paid from cash, and that one transaction is enough for the account to be refused.
    EXPECT_FALSE(store->remove(cash));
    EXPECT_FALSE(cash->isDeleted());
    EXPECT_EQ(describe(*store), before);
    EXPECT_EQ(reloaded(), before);
}

// Deleted, it would leave the transfer without a target and its amount out of every total.
TEST_F(Mutations, AnAccountWithTransfersArrivingIsNotDeletedAndTheFileStaysAsItWas)
{
    AccountRecord *savings = store->addAccount(QStringLiteral("Savings"), 0, std::nullopt);
    TransactionRecord *move = store->addTransaction(QStringLiteral("Save"), 50, TransactionKind::transfer, {},
        utc(2024, 3, 2), nullptr, bank, savings, nullptr);
    const QStringList before = describe(*store);
    const QByteArray file = fileBytes(storePath());
    // In write-ahead mode SQLite puts new commits in the -wal file first, so an unchanged main
    // file alone would not prove that nothing was written. Both are read before the refused delete
    // and compared byte for byte.
    const QByteArray journal = fileBytes(storePath() + QStringLiteral("-wal"));
    EXPECT_FALSE(store->remove(savings));
    EXPECT_FALSE(savings->isDeleted());
    EXPECT_EQ(move->transferTarget(), savings);
    EXPECT_EQ(store->balance(savings), 50);
    EXPECT_EQ(describe(*store), before);
    EXPECT_EQ(fileBytes(storePath()), file);
    EXPECT_EQ(fileBytes(storePath() + QStringLiteral("-wal")), journal);
    EXPECT_EQ(reloaded(), before);
}

TEST_F(Mutations, AnAccountOnlyARuleNamesIsDeletedAndTheRuleKeepsNone)
{
    AccountRecord *savings = store->addAccount(QStringLiteral("Savings"), 0, std::nullopt);
    // A rule's account only applies to what it makes from now on. The two gym payments stay with
    // bank, so savings has no transactions of its own and bank still ends at 40.
    rule->setAccount(savings);
    ASSERT_TRUE(store->persistChanges());
    EXPECT_TRUE(store->remove(savings));
    EXPECT_TRUE(savings->isDeleted());
    EXPECT_EQ(rule->account(), nullptr);
    EXPECT_EQ(store->balance(bank), 100 - 30 - 30);
    EXPECT_EQ(describe(*store), reloaded());
}

TEST_F(Mutations, APersonNamedOnATransactionIsNotDeleted)
{
    // Anna is named on lunch and must stay; Ben, whom no transaction names, can go.
    EXPECT_FALSE(store->remove(anna));
    PersonRecord *ben = store->addPerson(QStringLiteral("Ben"));
    EXPECT_TRUE(store->remove(ben));
    EXPECT_EQ(namesOf(store->people()), strings({ "Anna" }));
}

TEST_F(Mutations, DeletingACategoryDeletesItsBudgetsAndUncategorisesItsTransactions)
{
    store->addBudget(food, 200, true, std::nullopt);
    store->addBudget(food, 300, true, QStringLiteral("EUR"));
    // A budget on another category shows that the delete takes only the two budgets of food,
    // whatever their currency, and not the whole list.
    BudgetRecord *other = store->addBudget(store->categories().last(), 10, true, std::nullopt);
    EXPECT_TRUE(store->remove(food));
    EXPECT_EQ(store->budgets(), QList<BudgetRecord *> { other });
    EXPECT_EQ(lunch->category(), nullptr);
    EXPECT_EQ(gym5->category(), nullptr);
    EXPECT_EQ(rule->category(), nullptr);
    // One fewer than the 43 default categories.
    EXPECT_EQ(store->categories().size(), 42);
    EXPECT_EQ(describe(*store), reloaded());
}

TEST_F(Mutations, DeletingARuleMadeTransactionSuppressesItsOccurrenceDay)
{
    // Moved to another day first: the day it was made for is the one that must not come back.
    gym12->setDate(utc(2024, 3, 14, 18));
    ASSERT_TRUE(store->persistChanges());
    EXPECT_TRUE(store->remove(gym12));
    EXPECT_EQ(rule->suppressedDates(), QList<QDate> { QDate(2024, 3, 12) });

    // Without a recorded occurrence day, its own day counts.
    gym5->setOccurrenceDay({});
    // The cleared occurrence day has not been saved yet, so remove() must work from the record as
    // it stands in memory and falls back to its date, 5 March.
    EXPECT_TRUE(store->remove(gym5));
    EXPECT_EQ(rule->suppressedDates(), (QList<QDate> { QDate(2024, 3, 12), QDate(2024, 3, 5) }));
    EXPECT_EQ(describe(*store), reloaded());
}

TEST_F(Mutations, ClearingAMonthDeletesItsTransactionsAndSuppressesRuleDays)
{
    // Midnight on 1 April is the first moment outside March, and the 31 March 23:00 passed below
    // is in its last hour. The clear must therefore take the whole month around the given moment
    // and stop exactly at the boundary.
    store->addTransaction(QStringLiteral("April"), 1, TransactionKind::expense, {}, utc(2024, 4, 1, 0),
        nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(store->clearMonth(utc(2024, 3, 31, 23)), 3);
    EXPECT_EQ(names(store->transactions()), strings({ "April" }));
    EXPECT_EQ(rule->suppressedDates(), (QList<QDate> { QDate(2024, 3, 12), QDate(2024, 3, 5) }));
    EXPECT_TRUE(gym5->isDeleted() && gym12->isDeleted() && lunch->isDeleted());
    // A month with nothing in it is a success with a count of 0, which is distinct from the
    // nullopt given when saving fails.
    EXPECT_EQ(store->clearMonth(utc(2024, 2, 10)), 0);
    EXPECT_EQ(describe(*store), reloaded());
}

TEST_F(Mutations, ErasingEverythingLeavesExactlyTheDefaults)
{
    store->addBudget(food, 1, true, std::nullopt);
    store->addCategory(QStringLiteral("Mine"), QStringLiteral("tag"), false);
    store->select(utc(2024, 2, 2));
    EXPECT_TRUE(store->clearAllData());
    EXPECT_FALSE(store->hasTransactions());
    EXPECT_TRUE(store->accounts().isEmpty() && store->people().isEmpty() && store->budgets().isEmpty()
        && store->recurringRules().isEmpty());
    EXPECT_EQ(store->categories().size(), 43);
    EXPECT_FALSE(namesOf(store->categories()).contains(QStringLiteral("Mine")));
    // The selected day is not ledger data, so it survives the erase.
    EXPECT_EQ(store->selectedDay(), utc(2024, 2, 2));
    EXPECT_EQ(describe(*store), reloaded());
}

TEST_F(Mutations, RulesStartAtTheStartOfTheirDayAndEditsKeepTheirHistory)
{
    RecurringRule *created = store->addRecurringRule(QStringLiteral(" Rent "), 900, TransactionKind::expense,
        QStringLiteral(" flat "), RecurringFrequency::monthly, 31, utc(2024, 3, 15, 17, 45), nullptr, bank,
        utc(2024, 3, 15));
    EXPECT_EQ(created->name(), QStringLiteral("Rent"));
    EXPECT_EQ(created->note(), QStringLiteral("flat"));
    // The time of day, 17:45, is cut off so that the rule starts at midnight and its first day
    // counts in full.
    EXPECT_EQ(created->startDate(), utc(2024, 3, 15, 0));
    EXPECT_EQ(created->anchor(), 31);

    EXPECT_TRUE(store->setRecurringRule(rule, false, utc(2024, 3, 15)));
    EXPECT_TRUE(store->update(rule, QStringLiteral("Swim "), 35, TransactionKind::income,
        QStringLiteral(" pool"), RecurringFrequency::quarterly, 9, nullptr, cash, utc(2024, 3, 15)));
    EXPECT_EQ(rule->name(), QStringLiteral("Swim"));
    EXPECT_EQ(rule->kind(), QStringLiteral("income"));
    EXPECT_EQ(rule->frequency(), QStringLiteral("quarterly"));
    EXPECT_EQ(rule->account(), cash);
    // update() takes neither a start date nor an active flag, so the paused state set just before
    // and the original start of 1 March must both come through the edit.
    EXPECT_FALSE(rule->isActive());
    EXPECT_EQ(rule->startDate(), utc(2024, 3, 1, 0));
    // Past transactions are a record of what was paid: renaming the rule and changing its amount
    // to 35 leaves them at Gym and 30.
    EXPECT_EQ(gym5->name(), QStringLiteral("Gym"));
    EXPECT_EQ(gym5->amount(), 30);
    EXPECT_EQ(namesOf(store->recurringRules()), strings({ "Rent", "Swim" }));
    EXPECT_EQ(describe(*store), reloaded());

    EXPECT_TRUE(store->remove(rule));
    // Deleting a rule only cuts the link; its transactions stay as ordinary ones.
    EXPECT_EQ(gym5->rule(), nullptr);
    EXPECT_FALSE(gym5->isDeleted());
    EXPECT_EQ(describe(*store), reloaded());
}

// Each kind of change, made once while the file can be written (the lists must then match a fresh reading of
// the file) and once while another program holds its lock (everything must then stay as it was).
struct Change {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters and digits only.
    const char *name;
    // Makes the change and saves it, and returns true only if the save went through. The failing
    // run relies on a false here.
    std::function<bool(Mutations &)> apply;
};

class EveryChange : public Mutations, public ::testing::WithParamInterface<Change>
{
};

TEST_P(EveryChange, KeepsTheListsAsAFreshReadingOfTheFileGivesThem)
{
    EXPECT_TRUE(GetParam().apply(*this));
    EXPECT_EQ(describe(*store), reloaded());
}

TEST_P(EveryChange, ThatFailsToSaveLeavesMemoryAsTheFileHoldsIt)
{
    const QStringList before = describe(*store);
    QSignalSpy failures(store.get(), &ExpenseStore::saveFailed);
    {
        // The lock lasts only for this block, so it is released before the file is read again
        // below.
        WriteLock lock(storePath());
        EXPECT_FALSE(GetParam().apply(*this));
    }
    EXPECT_EQ(failures.size(), 1);
    EXPECT_EQ(describe(*store), before);
    EXPECT_EQ(reloaded(), before);
    for (TransactionRecord *transaction : { gym5, gym12, lunch })
        EXPECT_FALSE(transaction->isDeleted());
    // 100 less two payments of 30. Had the failed Insert left its Tea of 3 behind, this would be
    // 37, and Anna's list below would hold two entries; a leftover EditOfLinks would empty that
    // list.
    EXPECT_EQ(store->balance(bank), 40);
    EXPECT_EQ(anna->transactions(), QList<TransactionRecord *> { lunch });
}

INSTANTIATE_TEST_SUITE_P(Store, EveryChange,
    ::testing::Values(Change { "Insert",
                          [](Mutations &m) {
                              return m.store->addTransaction(QStringLiteral("Tea"), 3,
                                         TransactionKind::expense, {}, utc(2024, 3, 6), m.food, m.bank,
                                         nullptr, m.anna)
                                  != nullptr;
                          } },
        Change { "EditOfADate",
            [](Mutations &m) {
                // Lunch jumps from before gym12 to after it, and gym5 lands on the same day as
                // gym12, so both the order across days and the order within one day are put to the
                // test.
                m.lunch->setDate(utc(2024, 3, 20));
                m.gym5->setDate(utc(2024, 3, 12, 0));
                return m.store->persistChanges();
            } },
        Change { "EditOfLinks",
            [](Mutations &m) {
                m.lunch->setPerson(nullptr);
                m.lunch->setAccount(m.bank);
                m.gym5->setAmount(dec("31.99"));
                return m.store->persistChanges();
            } },
        Change { "EditOfAnAccountsCreation",
            [](Mutations &m) {
                m.bank->setCreatedAt(utc(2025, 1, 1));
                return m.store->persistChanges();
            } },
        Change { "EditOfAPersonsCreation",
            [](Mutations &m) {
                m.anna->setCreatedAt(utc(2020, 1, 1));
                // The edited date is left pending and saved by the add that follows. When that
                // save fails, the new person and the earlier edit must both be undone.
                return m.store->addPerson(QStringLiteral("Ben")) != nullptr;
            } },
        Change { "EditOfACategoryName",
            [](Mutations &m) {
                m.food->setName(QStringLiteral("zz Food"));
                return m.store->persistChanges();
            } },
        Change { "EditOfARule",
            [](Mutations &m) {
                return m.store->update(m.rule, QStringLiteral("Aerobics"), 1, TransactionKind::expense, {},
                    RecurringFrequency::monthly, 1, nullptr, m.cash, utc(2024, 3, 15));
            } },
        Change { "DeleteOfATransaction", [](Mutations &m) { return m.store->remove(m.gym12); } },
        Change { "DeleteOfACategory", [](Mutations &m) { return m.store->remove(m.food); } },
        Change { "DeleteOfARule", [](Mutations &m) { return m.store->remove(m.rule); } },
        Change {
            "ClearMonth", [](Mutations &m) { return m.store->clearMonth(utc(2024, 3, 1)).has_value(); } },
        Change { "EraseAll", [](Mutations &m) { return m.store->clearAllData(); } }),
    [](const auto &testCase) { return std::string(testCase.param.name); });

TEST_F(Mutations, AFailureHalfwayThroughASaveUndoesTheWholeSave)
{
    {
        QString error;
        SQLiteDatabase other = SQLiteDatabase::open(storePath(), SQLiteDatabase::Mode::readWrite, &error);
        // The trigger refuses only the row named Lunch, so other statements of the same save can
        // succeed first. ABORT undoes just the failing statement and leaves the transaction open,
        // so the store has to roll back the rest itself. The block closes this second connection
        // before the store writes.
        ASSERT_TRUE(
            other.exec("CREATE TRIGGER refuse BEFORE DELETE ON TransactionRecord WHEN old.name = 'Lunch' "
                       "BEGIN SELECT RAISE(ABORT, 'disk is full'); END",
                &error))
            << error.toStdString();
    }
    const QStringList before = describe(*store);
    EXPECT_EQ(store->clearMonth(utc(2024, 3, 1)), std::nullopt);
    EXPECT_EQ(store->lastSaveError(), QStringLiteral("disk is full"));
    EXPECT_EQ(describe(*store), before);
    EXPECT_EQ(reloaded(), before);
    // The days suppressed on the rule belong to the same save as the deletes, so they must be
    // undone with them; otherwise the surviving gym payments would count as deleted by hand.
    EXPECT_EQ(rule->suppressedDates(), QList<QDate>());
    EXPECT_EQ(rule->transactions().size(), 2);
}

// Clearing a month or everything writes many records at once: observers hear of it once, after the lists
// are reloaded, not once per record (each would have every screen work out its figures again).
TEST_F(Mutations, ClearingAMonthOrEverythingIsAnnouncedOnce)
{
    for (int day = 1; day <= 28; ++day)
        store->addTransaction(QStringLiteral("Snack"), 2, TransactionKind::expense, {}, utc(2024, 2, day),
            food, bank, nullptr, anna);
    // The spies start after the 28 adds, so only the signals of the clears are counted.
    QSignalSpy records(store.get(), &ExpenseStore::recordChanged);
    QSignalSpy transactions(store.get(), &ExpenseStore::transactionsChanged);
    // Starts at -1 so that a signal never heard differs from one heard with an empty list. The 3
    // expected after the clear are the March transactions, which proves the list was already
    // reloaded when the signal came.
    int listedWhenHeard = -1;
    QObject::connect(store.get(), &ExpenseStore::recordChanged, store.get(),
        [&] { listedWhenHeard = static_cast<int>(store->transactions().size()); });

    EXPECT_EQ(store->clearMonth(utc(2024, 2, 10)), 28);
    EXPECT_EQ(records.size(), 1);
    EXPECT_EQ(transactions.size(), 1);
    EXPECT_EQ(listedWhenHeard, 3);

    EXPECT_TRUE(store->clearAllData());
    EXPECT_EQ(records.size(), 2);
    EXPECT_EQ(listedWhenHeard, 0);
    EXPECT_EQ(store->clearMonth(utc(2024, 2, 10)), 0);
    EXPECT_EQ(records.size(), 2) << "nothing written, nothing heard";
}

TEST_F(Mutations, ObserversHearOfRealChangesOnly)
{
    QSignalSpy transactions(store.get(), &ExpenseStore::transactionsChanged);
    QSignalSpy accounts(store.get(), &ExpenseStore::accountsChanged);
    QSignalSpy records(store.get(), &ExpenseStore::recordChanged);

    lunch->setNote(QStringLiteral("with Anna"));
    lunch->setNote(QStringLiteral("with Anna"));
    // recordChanged comes with the edit itself, before any save, and two calls with the same text
    // give two signals. transactionsChanged is stricter: a new note does not set it off even once
    // saved.
    EXPECT_EQ(records.size(), 2);
    store->persistChanges();
    EXPECT_EQ(transactions.size(), 0);

    // A new hour on the same day is not announced through transactionsChanged, while the move from
    // 7 to 13 March further down is.
    lunch->setDate(utc(2024, 3, 7, 13));
    store->persistChanges();
    EXPECT_EQ(transactions.size(), 0);
    lunch->setDate(utc(2024, 3, 13));
    store->persistChanges();
    EXPECT_EQ(transactions.size(), 1);

    store->addTransaction(QStringLiteral("Tea"), 3, TransactionKind::expense, {}, utc(2024, 3, 6), nullptr,
        nullptr, nullptr, nullptr);
    EXPECT_EQ(transactions.size(), 2);
    EXPECT_EQ(accounts.size(), 0);
}

} // namespace
