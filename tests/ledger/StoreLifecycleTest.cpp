/*
 * Tests what happens to a ledger's data file from first start to reopening: where it is made and
 * seeded, how an older store is copied in, how earlier schemas are upgraded, and when a file is
 * read without being written. The usual pattern is to write a store, close it by leaving a block,
 * alter the file with raw SQL or file modes, take its bytes and the folder's listing, then open
 * again and compare. The order matters, because closing a store can fold its journal into the
 * file, so snapshots are taken after the last writer has gone. Permission cases also hold a
 * PermissionsApply object while the store is opened, since root would otherwise ignore the modes.
 */
#include "DefaultCategories.h"
#include "ModelContext.h"
#include "MoneyFormat.h"
#include "PermissionsApply.h"
#include "QtPrinters.h"
#include "StoreAdoption.h"
#include "StoreFixture.h"
#include "StoreSchema.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QSignalSpy>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// The 43 seeded names in the order the store lists them, income and expense categories mixed.
// Tests compare the whole list with it, or use it to filter the seeded names out, so adding or
// renaming a default category means editing this list and the counts of 43 and 44 below.
const QStringList collatedDefaults = strings({
    "Business",
    "Charity",
    "Clothing",
    "Coffee & Tea",
    "Education",
    "Electricity",
    "Electronics",
    "Entertainment",
    "Family",
    "Fees & Charges",
    "Fitness",
    "Flights",
    "Food & Dining",
    "Freelance",
    "Fuel",
    "Games",
    "Gifts Given",
    "Gifts Received",
    "Groceries",
    "Health",
    "Hotels",
    "Insurance",
    "Interest",
    "Internet & Phone",
    "Investments",
    "Loan & EMI",
    "Music",
    "Other Expense",
    "Other Income",
    "Parking & Tolls",
    "Personal Care",
    "Pets",
    "Pharmacy",
    "Refunds",
    "Rent & Home",
    "Rental Income",
    "Salary",
    "Shopping",
    "Subscriptions",
    "Taxes",
    "Transport",
    "Travel",
    "Water",
});

// Gives paths relative to the folder and sorted, so two listings can be compared with ==. Folders
// are not listed and a missing folder gives an empty list. The sort goes by character code, which
// puts "Pennyloft.store" before "notes.adopting-keep".
QStringList filesUnder(const QString &folder)
{
    QStringList files;
    // Hidden files are included so that a leftover whose name starts with a dot would show up too.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// Adds openings at the default location and at a chosen path to the fixture's own open(), which
// works on storePath().
class StoreLifecycle : public StoreFixture
{
protected:
    QString dataHome() const { return options().dataHome; }
    // The expected default location, spelled out here rather than asked of the store, so that a
    // change of the folder or file name fails the tests.
    QString defaultStorePath() const
    {
        return dataHome() + QStringLiteral("/com.fennic.pennyloft/Pennyloft.store");
    }

    // The application's own way of opening: the default locations under the data home.
    std::unique_ptr<ExpenseStore> openDefault() const
    {
        // With storeURL unset the store works out its own path and also looks for an older store
        // to adopt. With a path given it does neither, which is why the adoption tests go through
        // this method.
        ExpenseStore::Options defaults = options();
        defaults.storeURL.reset();
        return std::make_unique<ExpenseStore>(defaults);
    }

    // Serves to write stores at the places where older ones are looked for, under dataHome().
    std::unique_ptr<ExpenseStore> openAt(const QString &path) const
    {
        ExpenseStore::Options at = options();
        at.storeURL = path;
        return std::make_unique<ExpenseStore>(at);
    }
};

TEST_F(StoreLifecycle, FirstStartMakesTheFolderAndSeedsTheDefaultCategories)
{
    // This store stays open to the end of the test, so the later reopening reads the same file
    // beside it.
    const auto store = openDefault();
    EXPECT_TRUE(QFileInfo::exists(defaultStorePath()));
    EXPECT_EQ(namesOf(store->categories()), collatedDefaults);
    EXPECT_TRUE(store->accounts().isEmpty() && store->people().isEmpty() && store->transactions().isEmpty()
        && store->budgets().isEmpty() && store->recurringRules().isEmpty());
    EXPECT_EQ(store->displayedMonth(), utc(2024, 3, 15));
    EXPECT_EQ(store->selectedDay(), utc(2024, 3, 15));
    EXPECT_EQ(store->lastSelectionDirection(), TravelDirection::forward);
    EXPECT_TRUE(store->dataFileWarning().isEmpty());

    int income = 0;
    // isIncome() is a bool, so each income category adds 1: nine of the 43 are income and the
    // other 34 are expenses.
    for (const CategoryRecord *category : store->categories())
        income += category->isIncome();
    EXPECT_EQ(income, 9);
    // Seeded into the file, not only into memory.
    EXPECT_EQ(openDefault()->categories().size(), 43);
    EXPECT_EQ(DefaultCategories::pickerSymbols().size(), 36);
}

// The order ignores case, compares digits by value and sorts an accented letter with its base
// letter. "Item 2" therefore precedes "item 10", and "éclair" precedes "Eclipse" because a comes
// before i. Plain character order would give Apple, Eclipse, Item 2, Zebra, banana, item 10,
// éclair.
TEST_F(StoreLifecycle, NamesSortInTheLocalizedStandardOrder)
{
    {
        // The block closes the store, so the order checked below comes from reading the file and
        // not from the order of adding.
        const auto store = open();
        for (const auto &name : { "item 10", "Item 2", "banana", "Apple", "éclair", "Eclipse", "Zebra" })
            store->addCategory(QString::fromUtf8(name), QStringLiteral("tag"), false);
    }
    QStringList ours;
    for (const QString &name : namesOf(open()->categories())) {
        if (!collatedDefaults.contains(name))
            ours << name;
    }
    EXPECT_EQ(ours, strings({ "Apple", "banana", "éclair", "Eclipse", "Item 2", "item 10", "Zebra" }));
}

TEST_F(StoreLifecycle, RetiredSymbolsAreRepairedAndSaved)
{
    // Each of these two statements opens a store and closes it again at its semicolon. The first
    // writes the retired symbol "autorenew", the second gives the repair a run of its own, and the
    // third opening below checks the symbol that results.
    open()->addCategory(QStringLiteral("Streaming"), QStringLiteral("autorenew"), false);
    open();
    const auto store = open();
    // begin() and end() come from separate calls, which works only while categories() returns a
    // reference to one list. Iterators taken from two copies could not be compared.
    const auto found = std::find_if(store->categories().begin(), store->categories().end(),
        [](const CategoryRecord *c) { return c->name() == QStringLiteral("Streaming"); });
    ASSERT_NE(found, store->categories().end());
    EXPECT_EQ((*found)->symbol(), QStringLiteral("arrow.triangle.2.circlepath"));
}

// Seeding depends on there being no categories, not on the file being new: the ledger already
// holds a transaction here, and the 43 defaults come back beside it.
TEST_F(StoreLifecycle, AStoreWhoseCategoriesWereAllDeletedIsSeededAgain)
{
    {
        const auto store = open();
        // The arguments after the date are category, account, transfer target and person. The
        // lunch is tied to a category that is deleted next, and it must outlive that category.
        store->addTransaction(QStringLiteral("Lunch"), 12, TransactionKind::expense, {}, utc(2024, 3, 1),
            store->categories().first(), nullptr, nullptr, nullptr);
        // Walks a copy of the list, because remove() takes the record out of the list being
        // walked.
        for (CategoryRecord *category : QList(store->categories()))
            store->remove(category);
        EXPECT_TRUE(store->categories().isEmpty());
    }
    const auto store = open();
    EXPECT_EQ(store->categories().size(), 43);
    EXPECT_EQ(store->transactions().size(), 1);
}

// The file can be read but not written while the lock is held. That is no reason for a data file
// warning, but the categories that could not be saved are not kept in memory either, and the log
// says why.
TEST_F(StoreLifecycle, SeedingThatCannotBeSavedIsLoggedAsAnError)
{
    {
        const auto store = open();
        for (CategoryRecord *category : QList(store->categories()))
            store->remove(category);
    }
    // Taken after the block above has closed its store and before the next opening, so that the
    // first write to fail is the seeding.
    WriteLock lock(storePath());
    // Must exist before the store is opened, since the message is logged during the opening.
    LogCapture log;
    const auto store = open();
    EXPECT_TRUE(store->dataFileWarning().isEmpty());
    EXPECT_TRUE(store->categories().isEmpty());
    const QStringList errors = log.messages(QtCriticalMsg);
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [](const QString &m) {
        return m.startsWith(QStringLiteral("Adding the default categories failed: "));
    })) << errors.join(u'\n').toStdString();
}

TEST_F(StoreLifecycle, AnInMemoryStoreTouchesNoFile)
{
    ExpenseStore::Options inMemory = options();
    inMemory.inMemory = true;
    // The path is cleared as well, so nothing in the options names a file.
    inMemory.storeURL.reset();
    {
        // The store lives in a block so that the checks after it also cover what closing it might
        // write.
        ExpenseStore store(inMemory);
        EXPECT_EQ(store.categories().size(), 43);
        EXPECT_TRUE(store.addAccount(QStringLiteral("Cash"), 5, std::nullopt));
        EXPECT_TRUE(store.dataFileWarning().isEmpty());
    }
    EXPECT_TRUE(filesUnder(m_folder.path()).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dataHome()));
}

// The path is reported before there is a file, with no size rather than a size of 0. That lets a
// caller tell "no file yet" from an empty one.
TEST_F(StoreLifecycle, StoreFileSummaryGivesThePathAndTheSizeOnceThereIsAFile)
{
    ExpenseStore::StoreFileSummary summary = ExpenseStore::storeFileSummary(dataHome());
    EXPECT_EQ(summary.path, defaultStorePath());
    EXPECT_EQ(summary.bytes, std::nullopt);
    // Opened and closed in one statement, so the size read next is that of a store nobody has
    // open.
    openDefault();
    summary = ExpenseStore::storeFileSummary(dataHome());
    EXPECT_EQ(summary.bytes, QFileInfo(defaultStorePath()).size());
    EXPECT_GT(summary.bytes.value_or(0), 0);
}

// An older store with one record of every type and every kind of link, written by a store that stays open,
// so part of it is only in the journal beside the file.
class Adoption : public StoreLifecycle
{
protected:
    // Where the previous release kept its store. It wins over legacyPath() when both exist, as the
    // first adoption test shows.
    QString previousPath() const
    {
        return dataHome() + QStringLiteral("/com.orvane.tillwell/Tillwell.store");
    }
    QString legacyPath() const { return dataHome() + QStringLiteral("/default.store"); }

    // The caller decides the state of the file by what it does with the result. Keeping the
    // pointer leaves the store open with part of its data in the -wal file; dropping it closes the
    // store, which folds the journal in and removes it. Three transactions are written: Rent, Move
    // and Odd.
    std::unique_ptr<ExpenseStore> writeOlderStore(const QString &path)
    {
        QDir().mkpath(QFileInfo(path).path());
        auto older = openAt(path);
        CategoryRecord *food
            = older->addCategory(QStringLiteral("Street Food"), QStringLiteral("cart"), false);
        AccountRecord *bank = older->addAccount(QStringLiteral("Bank"), dec("100.50"), QStringLiteral("EUR"));
        AccountRecord *cash = older->addAccount(QStringLiteral("Cash"), 0, std::nullopt);
        PersonRecord *anna = older->addPerson(QStringLiteral("Anna"));
        // The rule starts on 3 January and is also brought up to 3 January by the last argument,
        // so it makes exactly one transaction.
        RecurringRule *rent = older->addRecurringRule(QStringLiteral("Rent"), 900, TransactionKind::expense,
            QStringLiteral("flat"), RecurringFrequency::monthly, 3, utc(2024, 1, 3), food, bank,
            utc(2024, 1, 3));
        // A rule without category or account, to check that missing links stay missing. It adds no
        // transaction to the three.
        older->addRecurringRule(QStringLiteral("Orphan"), 5, TransactionKind::income, {},
            RecurringFrequency::weekly, 2, utc(2024, 1, 3), nullptr, nullptr, utc(2024, 1, 3));
        // Suppressed dates and the inactive flag are set away from their defaults so that a copy
        // that loses them is noticed. The adopted store, whose day is 15 March, still lists just
        // the January occurrence of this rule.
        rent->setSuppressedDates(QList<QDate> { QDate(2024, 2, 3) });
        rent->setIsActive(false);
        older->addBudget(food, 300, false, QStringLiteral("EUR"));
        older->addBudget(nullptr, 10, true, std::nullopt);
        // The rule made its first occurrence when it was added.
        EXPECT_EQ(rent->transactions().size(), 1);
        rent->transactions().value(0)->setPerson(anna);
        older->addTransaction(QStringLiteral("Move"), 40, TransactionKind::transfer, {}, utc(2024, 1, 4),
            nullptr, bank, cash, nullptr);
        // Made as income and then given a kind the store does not know. After adoption it reads as
        // "expense", so the result is neither the unknown word nor the kind it was created with.
        TransactionRecord *odd = older->addTransaction(QStringLiteral("Odd"), 1, TransactionKind::income, {},
            utc(2024, 1, 5), nullptr, cash, nullptr, nullptr);
        odd->setKind(QStringLiteral("refund"));
        // The setters above change records without saving them, so this call is what brings those
        // changes to disk.
        EXPECT_TRUE(older->persistChanges());
        return older;
    }
};

// Checks three things at once: the source is read without being changed, rows still in its journal
// arrive, and the links between records point at the new store's own objects.
TEST_F(Adoption, TheEarlierReleasesStoreIsCopiedWithItsLinksAndLeftUntouched)
{
    // The pointer is kept for the whole test, because closing the older store would fold its
    // journal into the file and the -wal case would be gone.
    const auto older = writeOlderStore(previousPath());
    ASSERT_TRUE(QFileInfo::exists(previousPath() + QStringLiteral("-wal")));
    // Taken before the adoption, so that any write to the source or its journal shows as a
    // difference.
    const QByteArray sourceBytes = fileBytes(previousPath());
    const QByteArray journalBytes = fileBytes(previousPath() + QStringLiteral("-wal"));
    {
        // A second candidate, so the test also decides which one is taken: the account "Legacy"
        // must not appear in the adopted store.
        auto legacy = openAt(legacyPath());
        legacy->addAccount(QStringLiteral("Legacy"), 0, std::nullopt);
    }
    QTemporaryDir temporary;
    // Temporary files go to an empty folder of the test's own while the adoption runs, so one left
    // behind can be seen. The variable is removed as soon as the opening is done.
    qputenv("TMPDIR", temporary.path().toUtf8());
    const auto store = openDefault();
    qunsetenv("TMPDIR");

    EXPECT_EQ(fileBytes(previousPath()), sourceBytes);
    EXPECT_EQ(fileBytes(previousPath() + QStringLiteral("-wal")), journalBytes);
    EXPECT_TRUE(filesUnder(temporary.path()).isEmpty());
    // The -shm and -wal files belong to the store that is open here. The exact list also proves
    // that no staging file stays behind.
    EXPECT_EQ(filesUnder(QFileInfo(defaultStorePath()).path()),
        strings({ "Pennyloft.store", "Pennyloft.store-shm", "Pennyloft.store-wal" }));

    EXPECT_EQ(namesOf(store->accounts()), strings({ "Bank", "Cash" }));
    // The list holds "Street Food" beside the defaults, as the older store does, so the categories
    // came over and were not merely seeded anew.
    EXPECT_EQ(namesOf(store->categories()), namesOf(older->categories()));
    EXPECT_EQ(namesOf(store->people()), strings({ "Anna" }));
    AccountRecord *bank = store->accounts()[0];
    EXPECT_EQ(bank->startingBalance(), dec("100.5"));
    EXPECT_EQ(bank->currencyCode(), QStringLiteral("EUR"));
    EXPECT_EQ(bank->createdAt(), utc(2024, 3, 15));

    ASSERT_EQ(store->recurringRules().size(), 2);
    // Orphan comes first in the list although Rent was added first; the indexes here rely on that
    // order.
    const RecurringRule *orphan = store->recurringRules()[0];
    const RecurringRule *rent = store->recurringRules()[1];
    EXPECT_EQ(orphan->account(), nullptr);
    EXPECT_EQ(orphan->frequencyValue(), RecurringFrequency::weekly);
    EXPECT_EQ(rent->account(), bank);
    EXPECT_EQ(rent->category()->name(), QStringLiteral("Street Food"));
    EXPECT_FALSE(rent->isActive());
    EXPECT_EQ(rent->suppressedDates(), QList<QDate> { QDate(2024, 2, 3) });
    EXPECT_EQ(rent->note(), QStringLiteral("flat"));
    EXPECT_EQ(rent->anchor(), 3);

    // Two budgets were written, and only the one tied to a category is expected in the adopted
    // store.
    ASSERT_EQ(store->budgets().size(), 1);
    EXPECT_EQ(store->budgets()[0]->category(), rent->category());
    EXPECT_FALSE(store->budgets()[0]->carriesOver());
    // The month is that of the store's present day, 15 March 2024, held as the first of the month.
    EXPECT_EQ(store->budgets()[0]->createdMonth(), QDate(2024, 3, 1));

    // Newest first: 5, 4 and 3 January. The indexes used below depend on this order.
    ASSERT_EQ(names(store->transactions()), strings({ "Odd", "Move", "Rent" }));
    EXPECT_EQ(store->transactions()[0]->kind(), QStringLiteral("expense"));
    EXPECT_EQ(store->transactions()[1]->transferTarget(), store->accounts()[1]);
    const TransactionRecord *made = store->transactions()[2];
    EXPECT_EQ(made->rule(), rent);
    EXPECT_EQ(made->person(), store->people()[0]);
    EXPECT_EQ(made->occurrenceDay(), QDate(2024, 1, 3));
    // Compares pointers, so the rule's list must hold the very object that stands in the store's
    // list and not an equal one. The cast is there because the list's elements are pointers to
    // non-const records.
    EXPECT_EQ(rent->transactions(), QList<TransactionRecord *> { const_cast<TransactionRecord *>(made) });
}

// The adopted store starts with three transactions and one is removed. A second adoption at the
// next start would bring the count back to three, so two proves that it did not run.
TEST_F(Adoption, HappensOnceAndNeverOverAnExistingStore)
{
    writeOlderStore(previousPath());
    {
        const auto store = openDefault();
        EXPECT_TRUE(store->remove(store->transactions().first()));
    }
    EXPECT_EQ(openDefault()->transactions().size(), 2);
}

TEST_F(Adoption, TheDefaultStoreIsCopiedWhenThereIsNoEarlierRelease)
{
    // The returned store is dropped at once and so closed, which is why no journal is expected on
    // the next line. This covers a source that is whole in one file, where the first adoption test
    // covers one with a journal.
    writeOlderStore(legacyPath());
    EXPECT_FALSE(QFileInfo::exists(legacyPath() + QStringLiteral("-wal")));
    const auto store = openDefault();
    EXPECT_EQ(store->transactions().size(), 3);
}

// The fixture's open() names a path, so the store at previousPath() is ignored even though it
// exists. Setting previousStoreURL asks for the copy explicitly, and then all three transactions
// arrive.
TEST_F(Adoption, AStoreOfItsOwnGetsNoAdoptionUnlessItNamesTheSources)
{
    writeOlderStore(previousPath());
    EXPECT_TRUE(open()->transactions().isEmpty());

    ExpenseStore::Options named = options();
    named.storeURL = folderPath(QStringLiteral("other.store"));
    named.previousStoreURL = previousPath();
    EXPECT_EQ(ExpenseStore(named).transactions().size(), 3);
}

// The source is 8192 bytes of "x", which has no SQLite header. The attempt must report failure,
// remove whatever it had begun beside the target and leave the source alone.
TEST_F(Adoption, AFailedAdoptionLeavesNoTarget)
{
    QDir().mkpath(QFileInfo(previousPath()).path());
    QFile damaged(previousPath());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray(8192, 'x'));
    damaged.close();
    // adoptLegacyStore() is called directly here, without a store that would make the folder
    // first.
    QDir().mkpath(QFileInfo(defaultStorePath()).path());

    EXPECT_FALSE(
        StoreAdoption::adoptLegacyStore(previousPath(), defaultStorePath(), std::chrono::milliseconds(200)));
    EXPECT_TRUE(filesUnder(QFileInfo(defaultStorePath()).path()).isEmpty());
    EXPECT_EQ(fileBytes(previousPath()), QByteArray(8192, 'x'));
}

// Leftovers are recognised by the store's own file name followed by ".adopting-". The file
// "notes.adopting-keep" shares only the middle part, so it must survive. The leftovers must not
// count as an existing store either: the adoption still runs and brings three transactions.
TEST_F(Adoption, AStagingFileLeftByACrashIsRemovedAtTheNextStart)
{
    // What a crash in the middle of an adoption leaves: a half-written staging file and its journal.
    const QString folder = QFileInfo(defaultStorePath()).path();
    QDir().mkpath(folder);
    const QString staging
        = defaultStorePath() + QStringLiteral(".adopting-0b5e1a2c-0000-4000-8000-000000000000");
    for (const char *suffix : { "", "-wal", "-shm" }) {
        QFile file(staging + QLatin1String(suffix));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("half");
    }
    QFile unrelated(folder + QStringLiteral("/notes.adopting-keep"));
    ASSERT_TRUE(unrelated.open(QIODevice::WriteOnly));
    unrelated.close();

    writeOlderStore(previousPath());
    const auto store = openDefault();
    EXPECT_EQ(store->transactions().size(), 3);
    EXPECT_EQ(filesUnder(folder),
        strings({ "Pennyloft.store", "Pennyloft.store-shm", "Pennyloft.store-wal", "notes.adopting-keep" }));
}

// Files the store must refuse to write: each is left byte for byte as it was, and the store keeps its
// records in memory and says so.
struct UnopenableCase {
    // Becomes part of the test's name, and GoogleTest accepts letters, digits and underscores
    // there, so no spaces or hyphens.
    const char *name;
    // Is given the path of a sound store that has been closed, and turns it into the case under
    // test.
    std::function<void(const QString &path)> prepare;
};

// Runs any SQL, not only a change of the version, and accepts several statements separated by
// semicolons. A missing file is created. The connection closes on return, so with no other
// connection open the change is in the file itself and no journal is left beside it.
void setUserVersion(const QString &path, const char *sql)
{
    QString error;
    SQLiteDatabase db = SQLiteDatabase::open(path, SQLiteDatabase::Mode::readWriteCreate, &error);
    EXPECT_TRUE(db.exec(sql, &error)) << error.toStdString();
}

// The side files go too, because a journal left from the old store would lie beside whatever is
// put in its place. Removing one that is not there does nothing.
void removeStore(const QString &path)
{
    for (const auto *suffix : { "", "-wal", "-shm" })
        QFile::remove(path + QLatin1String(suffix));
}

class Unopenable : public StoreFixture, public ::testing::WithParamInterface<UnopenableCase>
{
};

TEST_P(Unopenable, FileIsNeverWrittenAndTheStoreRunsInMemory)
{
    {
        // Enough rows for several pages, saved at once.
        QString error;
        // Writes through the context rather than a store, so that 300 rows go out in one save and
        // not in 300. Their notes alone take 60,000 characters, far more than the 16,384 bytes of
        // four pages, so the page that the "Damaged" case overwrites exists and belongs to the
        // data.
        const auto context = ModelContext::open(storePath(), std::chrono::milliseconds(200), &error);
        ASSERT_TRUE(context) << error.toStdString();
        for (int i = 0; i < 300; ++i)
            context->insert(std::make_unique<TransactionRecord>(QStringLiteral("Entry %1").arg(i), i,
                TransactionKind::expense, QString(200, QLatin1Char('n')), utc(2024, 1, 1), nullptr, nullptr,
                nullptr, nullptr, nullptr));
        ASSERT_TRUE(context->save(&error)) << error.toStdString();
    }
    std::unique_ptr<SQLiteDatabase> holder;
    // The file is altered first and measured afterwards, so the comparison at the end is with the
    // altered file.
    GetParam().prepare(storePath());
    const QByteArray bytes = fileBytes(storePath());
    const QStringList files = filesUnder(m_folder.path());

    LogCapture log;
    {
        const auto store = open();
        EXPECT_EQ(
            store->dataFileWarning(), QStringLiteral("Can't open your data file — changes won't be saved."));
        // The store in memory behaves like a new one: it has the default categories, none of the
        // file's 300 transactions, and it accepts new records.
        EXPECT_EQ(store->categories().size(), 43);
        EXPECT_TRUE(store->transactions().isEmpty());
        EXPECT_TRUE(store->addAccount(QStringLiteral("Cash"), 0, std::nullopt));
    }
    // One message for the refused file, and none for the account that was added in memory.
    EXPECT_EQ(log.messages(QtCriticalMsg).size(), 1);
    EXPECT_EQ(fileBytes(storePath()), bytes);
    EXPECT_EQ(filesUnder(m_folder.path()), files) << "no companion file appears beside it";
}

INSTANTIATE_TEST_SUITE_P(Store, Unopenable,
    ::testing::Values(UnopenableCase { "FromANewerRelease",
                          [](const QString &path) {
                              // One above the version this code writes, so the case stays valid
                              // when the schema version is raised.
                              const QByteArray newer
                                  = "PRAGMA user_version = " + QByteArray::number(StoreSchema::version + 1);
                              setUserVersion(path, newer.constData());
                          } },
        UnopenableCase { "NotADatabase",
            [](const QString &path) {
                // Starts from nothing, so that no journal or index of the old store lies beside
                // the junk.
                removeStore(path);
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                file.write(QByteArray(4096, 'x'));
            } },
        UnopenableCase { "Damaged",
            [](const QString &path) {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                // The header of the fourth page: a b-tree page no longer.
                file.seek(4096 * 3);
                // Overwrites bytes 12288 to 12351 and leaves the rest, the file header included,
                // as it was. The file therefore still looks like a SQLite database of the right
                // version, and the damage shows only when that page is checked or read. A page
                // whose first byte is 0xff has no valid b-tree type.
                file.write(QByteArray(64, '\xff'));
            } },
        UnopenableCase { "SomebodyElsesDatabase",
            [](const QString &path) {
                // A sound SQLite database whose one table is not the store's and whose
                // user_version is SQLite's default, 0. It must be told from a new, empty file,
                // which would also have version 0.
                removeStore(path);
                setUserVersion(path, "CREATE TABLE notes (text TEXT)");
            } },
        UnopenableCase { "AFolderInPlaceOfTheFile",
            [](const QString &path) {
                // filesUnder() lists no folders, so the listing before and after is empty unless
                // something is made beside or inside it.
                removeStore(path);
                QDir().mkpath(path);
            } }),
    [](const auto &testCase) { return std::string(testCase.param.name); });

// A rule's start date edited by hand to an instant outside the calendar's years 1 to 9999: the file is
// refused as it stands, with the value named, before a single day is counted from it.
struct HostileStart {
    const char *name;
    // Kept as text because it is pasted into the SQL and must come back unchanged in the message
    // about the value.
    const char *milliseconds;
};

class HostileStartDate : public StoreFixture, public ::testing::WithParamInterface<HostileStart>
{
};

TEST_P(HostileStartDate, IsAnUnreadableValueAndTheFileStaysAsItWas)
{
    {
        // The rule is made with a sound date and closed first, so the date is the one thing wrong
        // with the file.
        const auto store = open();
        AccountRecord *bank = store->addAccount(QStringLiteral("Bank"), 0, std::nullopt);
        ASSERT_TRUE(store->addRecurringRule(QStringLiteral("Gym"), 30, TransactionKind::expense, {},
            RecurringFrequency::weekly, 2, utc(2024, 3, 1), nullptr, bank, utc(2024, 3, 15)));
    }
    // The joined QByteArray is a temporary that lives until the end of the whole call, so the
    // pointer from constData() stays valid while the SQL runs. There is a single rule, so the
    // statement needs no WHERE and the message names row 1.
    setUserVersion(storePath(),
        QByteArray(QByteArray("UPDATE RecurringRule SET startDate = ") + GetParam().milliseconds)
            .constData());
    const QByteArray bytes = fileBytes(storePath());
    const QStringList files = filesUnder(m_folder.path());

    const auto store = open();
    EXPECT_EQ(
        store->dataFileWarning(), QStringLiteral("Can't open your data file — changes won't be saved."));
    EXPECT_EQ(store->dataFileProblem(),
        QStringLiteral("RecurringRule 1 holds an unreadable startDate: \"%1\"")
            .arg(QLatin1String(GetParam().milliseconds)));
    // Nothing from the refused file is shown, not even the parts that could be read.
    EXPECT_TRUE(store->transactions().isEmpty());
    EXPECT_EQ(fileBytes(storePath()), bytes);
    EXPECT_EQ(filesUnder(m_folder.path()), files);
}

// The middle cases sit right at the edges. Year 1 begins at -62135596800000 ms, so one less is
// already outside, and 253402300800000 ms is the first instant after 9999-12-31T23:59:59.999 UTC.
// The 64-bit extremes are there because arithmetic on them would overflow if days were counted
// before the check.
INSTANTIATE_TEST_SUITE_P(Store, HostileStartDate,
    ::testing::Values(HostileStart { "TheLowestInstantThereIs", "-9223372036854775808" },
        HostileStart { "AroundTheYearMinus251000", "-7983000000000000" },
        HostileStart { "AMillisecondBeforeTheYear1", "-62135596800001" },
        HostileStart { "TheFirstMillisecondOfTheYear10000", "253402300800000" },
        HostileStart { "TheHighestInstantThereIs", "9223372036854775807" }),
    [](const auto &testCase) { return std::string(testCase.param.name); });

// Modes 0444 and 0644. Nobody holds the write bit in the first, so a process without root's power
// cannot open the file for writing.
const auto readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
const auto readWrite = readOnly | QFile::WriteOwner;

// Saves a transaction into a store that says nothing against saving.
void expectToSaveATransaction(ExpenseStore &store)
{
    // The caller's store must have at least one account, as the transaction is booked on the first
    // of them.
    EXPECT_TRUE(store.dataFileWarning().isEmpty()) << store.dataFileProblem().toStdString();
    EXPECT_TRUE(store.addTransaction(QStringLiteral("Train ticket to the coast for the long weekend"),
        dec("38.40"), TransactionKind::expense, {}, utc(2024, 3, 14), nullptr, store.accounts().first(),
        nullptr, nullptr))
        << store.lastSaveError().toStdString();
}

// A store file made read-only after a clean quit (nothing beside it), as this release writes it, as the
// second schema did (its budgets without their earlier periods) or as the first did (nor the month they were
// made in).
struct ReadOnlyCase {
    const char *name;
    // The user_version the file is to have before it is opened again.
    int schema;
};

class ReadOnlyStore : public StoreFixture, public ::testing::WithParamInterface<ReadOnlyCase>
{
};

// A read-only file is treated differently from an unreadable one: its records are shown in full
// and changes are refused, where the other is replaced by a store in memory that accepts them.
// Once the file is writable again a plain reopening must be able to save.
TEST_P(ReadOnlyStore, ReadsWholeSaysAtOnceThatNothingSavesLeavesNothingBesideItAndSavesOnceWritable)
{
    QStringList written;
    {
        const auto store = open();
        AccountRecord *bank
            = store->addAccount(QStringLiteral("Joint account at the Cooperative Savings Bank"),
                dec("1520.75"), QStringLiteral("EUR"));
        store->addPerson(QStringLiteral("Anna"));
        CategoryRecord *food = store->categories().first();
        store->addBudget(food, 300, true, QStringLiteral("EUR"));
        store->addBudget(store->categories().value(1), 45, true, std::nullopt);
        store->addTransaction(QStringLiteral("Weekly groceries at the farmers' market on the square"),
            dec("42.10"), TransactionKind::expense, QStringLiteral("apples, bread"), utc(2024, 3, 9), food,
            bank, nullptr, store->people().first());
        // Described while the store is open and at the current schema; the text is adjusted below
        // for what an older file cannot hold.
        written = describe(*store);
    }
    // Turns the file into an older one by dropping the columns that came later. A first-schema
    // file passes through both steps, this one and the next, so version 2 is set first and then
    // replaced by 1.
    if (GetParam().schema < StoreSchema::version)
        setUserVersion(storePath(),
            "ALTER TABLE BudgetRecord DROP COLUMN earlierPeriods; ALTER TABLE BudgetRecord DROP COLUMN "
            "appCurrency; "
            "PRAGMA user_version = 2");
    if (GetParam().schema == 1) {
        setUserVersion(
            storePath(), "ALTER TABLE BudgetRecord DROP COLUMN createdMonth; PRAGMA user_version = 1");
        // Budget lines start with B and end with the month they were made in. Chopping the ten
        // characters of "2024-03-01" leaves the line as it reads for a budget without a month.
        for (QString &line : written) {
            if (line.startsWith(u'B'))
                line.chop(QStringLiteral("2024-03-01").size());
        }
    }
    // With the single store file there, everything written above is in the file and not in a
    // journal, so the read-only opening has nothing to recover.
    const QStringList files = filesUnder(m_folder.path());
    ASSERT_EQ(files, strings({ "Pennyloft.store" }));
    ASSERT_TRUE(QFile::setPermissions(storePath(), readOnly));
    const QByteArray bytes = fileBytes(storePath());

    // Sets root's power over file modes aside while it lives, and holds() says whether that
    // worked. It stays in force to the end of the test, so the successful save after the file is
    // writable again also happens as an ordinary user.
    const PermissionsApply asAnyUser;
    if (!asAnyUser.holds())
        GTEST_SKIP() << "root's power over file modes could not be set aside here";
    LogCapture log;
    {
        const auto store = open();
        EXPECT_EQ(store->dataFileWarning(),
            QStringLiteral("Your data file is read-only — changes won't be saved."));
        EXPECT_EQ(store->dataFileProblem(), QFileInfo(storePath()).absoluteFilePath());
        EXPECT_EQ(describe(*store), written);
        // Told the app currency, it still writes nothing.
        store->followAppCurrency(QStringLiteral("CHF"));
        EXPECT_FALSE(store->addPerson(QStringLiteral("Ben")));
        // The refused person is not kept in memory, so the list goes on showing what the file
        // holds.
        EXPECT_EQ(namesOf(store->people()), strings({ "Anna" }));
    }
    // Only the first message is fixed, because the refused addition may log more after it.
    const QStringList errors = log.messages(QtCriticalMsg);
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_TRUE(errors.first().startsWith(QStringLiteral("The data file is read-only")))
        << errors.first().toStdString();
    EXPECT_EQ(fileBytes(storePath()), bytes);
    EXPECT_EQ(filesUnder(m_folder.path()), files) << "nothing is made beside it";

    ASSERT_TRUE(QFile::setPermissions(storePath(), readWrite));
    expectToSaveATransaction(*open());
    // Read by yet another opening, so the new transaction must have reached the file. The one of
    // 14 March precedes that of 9 March.
    EXPECT_EQ(names(open()->transactions()),
        strings({ "Train ticket to the coast for the long weekend",
            "Weekly groceries at the farmers' market on the square" }));
}

INSTANTIATE_TEST_SUITE_P(Store, ReadOnlyStore,
    ::testing::Values(ReadOnlyCase { "OfThisRelease", StoreSchema::version },
        ReadOnlyCase { "OfTheSecondSchema", 2 }, ReadOnlyCase { "OfTheFirstSchema", 1 }),
    [](const auto &testCase) { return std::string(testCase.param.name); });

// What a kill leaves after `sql` was saved: the file as it was, and the change in its journal only.
void leaveInTheLog(const QString &path, const char *sql)
{
    // Builds the state from copies: the change is saved with checkpoints off, the file and its
    // -wal are copied while the writer is open, and the copies then replace the originals. The
    // -shm file is not copied, as SQLite can rebuild it from the journal. An ASSERT here ends only
    // this function, so callers check HasFatalFailure() where they go on.
    const QString image = path + QStringLiteral(".image");
    {
        QString error;
        SQLiteDatabase writer = SQLiteDatabase::open(path, SQLiteDatabase::Mode::readWrite, &error);
        // Without this SQLite could move the change into the store file once the journal is long
        // enough, and the change would no longer be in the journal alone.
        ASSERT_TRUE(writer.exec("PRAGMA wal_autocheckpoint = 0", &error)) << error.toStdString();
        ASSERT_TRUE(writer.exec(sql, &error)) << error.toStdString();
        // Has to happen before the writer closes, since the last connection to close folds the
        // journal into the file and deletes it.
        ASSERT_TRUE(QFile::copy(path, image));
        ASSERT_TRUE(QFile::copy(path + u"-wal"_qs, image + u"-wal"_qs));
    }
    removeStore(path);
    ASSERT_TRUE(QFile::rename(image, path));
    ASSERT_TRUE(QFile::rename(image + u"-wal"_qs, path + u"-wal"_qs));
}

// Side files beside a store file that may be written, which SQLite may only read: they never stop a save, and
// what they hold is kept.
struct StaleSideFiles {
    const char *name;
    std::function<void(const QString &path)> prepare;
    // The people expected after opening, separated by commas and in list order. Carla stands
    // before Anna because her createdAt, 9 March 2024, is earlier than the fixture's day, 15
    // March.
    const char *people;
};

class StaleSideFile : public StoreFixture, public ::testing::WithParamInterface<StaleSideFiles>
{
};

TEST_P(StaleSideFile, NeverStopsASaveAndWhatItHoldsIsKept)
{
    open()->addPerson(QStringLiteral("Anna"));
    // Must come before prepare(): as root, the read-only opening inside it would not be read-only
    // at all.
    const PermissionsApply asAnyUser;
    if (!asAnyUser.holds())
        GTEST_SKIP() << "root's power over file modes could not be set aside here";
    GetParam().prepare(storePath());
    {
        const auto store = open();
        EXPECT_TRUE(store->dataFileWarning().isEmpty()) << store->dataFileProblem().toStdString();
        EXPECT_EQ(namesOf(store->people()), QString::fromUtf8(GetParam().people).split(u','));
        // The point of the test: the store file itself is writable, so a read-only journal or
        // index beside it must not turn into a failed save.
        EXPECT_TRUE(store->addPerson(QStringLiteral("Ben"))) << store->lastSaveError().toStdString();
    }
    EXPECT_EQ(namesOf(open()->people()), QString::fromUtf8(GetParam().people).split(u',') << u"Ben"_qs);
}

INSTANTIATE_TEST_SUITE_P(Store, StaleSideFile,
    ::testing::Values(
        // What an opening of the file while it was read-only left, as the earlier release did.
        StaleSideFiles { "MadeByAReadOnlyOpening",
            [](const QString &path) {
                ASSERT_TRUE(QFile::setPermissions(path, readOnly));
                {
                    SQLiteDatabase reader
                        = SQLiteDatabase::open(path, SQLiteDatabase::Mode::readWrite, nullptr);
                    // The query makes SQLite really read the file and so create its side files. On
                    // Unix they take the mode of the store file, which is read-only at this
                    // moment.
                    ASSERT_EQ(reader.queryText("SELECT count(*) FROM PersonRecord"), u"1"_qs);
                }
                for (const char *suffix : { "-wal", "-shm" })
                    ASSERT_EQ(QFile::permissions(path + QLatin1String(suffix)) & QFile::WriteOwner, 0)
                        << suffix;
                // Only the store file gets its write bit back. The side files keep the read-only
                // mode they were made with, and that mismatch is the case under test.
                ASSERT_TRUE(QFile::setPermissions(path, readWrite));
            },
            "Anna" },
        // A journal holding a change that never reached the file (the app ended before), made read-only.
        StaleSideFiles { "AJournalHoldingATransaction",
            [](const QString &path) {
                leaveInTheLog(path,
                    "INSERT INTO PersonRecord (id, name, createdAt) VALUES (99, 'Carla', 1710000000000)");
                // Set after the journal is in place, since building it needs to write. Carla
                // exists nowhere but in this journal, so dropping it to get a writable one would
                // lose her.
                ASSERT_TRUE(QFile::setPermissions(path + u"-wal"_qs, readOnly));
            },
            "Carla,Anna" }),
    [](const auto &testCase) { return std::string(testCase.param.name); });

// Sets a folder's mode for as long as it lives, and puts the mode it had back.
class FolderMode
{
public:
    // The old mode is read in the initialiser list, before the body changes it.
    FolderMode(const QString &folder, QFile::Permissions permissions)
        : m_folder(folder)
        , m_saved(QFile::permissions(folder))
    {
        m_set = QFile::setPermissions(folder, permissions);
    }
    // Runs also when a failed ASSERT leaves the test early, so the temporary folder can still be
    // emptied and removed.
    ~FolderMode() { QFile::setPermissions(m_folder, m_saved); }
    // Not copyable, as a copy would put the old mode back while the first object was still meant
    // to hold the new one.
    FolderMode(const FolderMode &) = delete;
    FolderMode &operator=(const FolderMode &) = delete;

    bool isSet() const { return m_set; }

private:
    QString m_folder;
    QFile::Permissions m_saved;
    bool m_set = false;
};

// A store file that may only be read where it is: in a folder that may only be read (the file itself may
// be written), or read-only itself; with nothing beside it, or with a journal holding rows that never
// reached the file (the app was killed).
struct ReadOnlyPlaceCase {
    const char *name;
    // True takes the write permission from the folder and leaves the files writable; false takes
    // it from the files.
    bool folderReadOnly;
    // True puts 120 more transactions and a third person into the journal, so the file alone does
    // not show the whole ledger.
    bool logHoldsRows;
};

class ReadOnlyPlace : public StoreFixture, public ::testing::WithParamInterface<ReadOnlyPlaceCase>
{
protected:
    // A ledger as a person keeps it: accounts in three currencies, people, a budget and 300 transactions
    // over a year, saved and closed.
    void writeLedger() const
    {
        {
            // Closed before the SQL below runs, so that the last connection to go is the one that
            // inserts the rows and no journal remains.
            const auto store = open();
            store->addAccount(QStringLiteral("Joint account at the Cooperative Savings Bank"), dec("1520.75"),
                QStringLiteral("EUR"));
            store->addAccount(QStringLiteral("Travel card from the Northern Credit Union branch"), dec("300"),
                QStringLiteral("USD"));
            store->addAccount(QStringLiteral("Everyday current account with the Royal Mutual Bank"),
                dec("88.10"), QStringLiteral("GBP"));
            store->addPerson(QStringLiteral("Anna"));
            store->addPerson(QStringLiteral("Ben"));
            store->addBudget(store->categories().first(), 300, true, QStringLiteral("EUR"));
        }
        // Amounts always have two decimals, since 10 + i % 90 runs from 10 to 99: row 1 is 1.11
        // and row 89 is 89.99. Dates start at 1 January 2024 and step by 100,000 seconds, so row
        // 300 falls some 347 days later. Every seventh row is income and every fourth is linked to
        // person 1. Account and category ids are taken as counting up from 1.
        setUserVersion(storePath(),
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
            "INSERT INTO TransactionRecord (id, name, amount, kind, note, date, category, account, person) "
            "SELECT i, 'Weekly groceries at the farmers'' market on the square, visit ' || i, "
            "(i % 90) || '.' || (10 + i % 90), CASE i % 7 WHEN 0 THEN 'income' ELSE 'expense' END, "
            "'apples, bread', 1704067200000 + i * 100000000, 1 + i % 5, 1 + i % 3, "
            "CASE i % 4 WHEN 0 THEN 1 + i % 2 END FROM n");
    }

    // What the store reads from a copy of the files, which leaves the files themselves as they are.
    QStringList readFromACopy() const
    {
        // Opening a store can recover or fold in its journal, which would change the very files
        // under test, so the reading is done elsewhere. The journal is copied when there is one,
        // as rows may be in it alone.
        QTemporaryDir elsewhere;
        const QString copy = elsewhere.filePath(QStringLiteral("Pennyloft.store"));
        for (const char *suffix : { "", "-wal" }) {
            if (QFileInfo::exists(storePath() + QLatin1String(suffix))) {
                EXPECT_TRUE(QFile::copy(storePath() + QLatin1String(suffix), copy + QLatin1String(suffix)));
            }
        }
        ExpenseStore::Options at = options();
        at.storeURL = copy;
        return describe(*std::make_unique<ExpenseStore>(at));
    }
};

TEST_P(ReadOnlyPlace, ShowsEveryRecordSaysWhyNothingSavesAndMakesNothingBesideIt)
{
    writeLedger();
    if (GetParam().logHoldsRows) {
        // Rows 301 to 420 make 120 more, which gives the 420 transaction lines expected below. The
        // person takes id 3, after Anna and Ben.
        leaveInTheLog(storePath(),
            "WITH RECURSIVE n(i) AS (SELECT 301 UNION ALL SELECT i + 1 FROM n WHERE i < 420) "
            "INSERT INTO TransactionRecord (id, name, amount, kind, note, date, category, account) "
            "SELECT i, 'Dinner with the neighbours at the harbour restaurant, evening ' || i, "
            "(i % 70) || '.50', 'expense', '', 1704067200000 + i * 90000000, 7, 1 + i % 3 FROM n; "
            "INSERT INTO PersonRecord (id, name, createdAt) "
            "VALUES (3, 'Carla of the Riverside Allotment Society committee', 1710000000000)");
        // An ASSERT that fails inside leaveInTheLog() returns from that function alone, so its
        // failure is looked up here.
        ASSERT_FALSE(HasFatalFailure());
    }
    const QStringList written = readFromACopy();
    ASSERT_EQ(
        written.filter(QRegularExpression(QStringLiteral("^T"))).size(), GetParam().logHoldsRows ? 420 : 300);
    const QStringList files = filesUnder(m_folder.path());
    ASSERT_EQ(files.size(), GetParam().logHoldsRows ? 2 : 1) << files.join(u' ').toStdString();
    // Kept in the order of the list of files, so the same index finds a file's name and its bytes.
    QList<QByteArray> bytes;
    for (const QString &file : files)
        bytes.append(fileBytes(m_folder.filePath(file)));

    const PermissionsApply asAnyUser;
    if (!asAnyUser.holds())
        GTEST_SKIP() << "root's power over file modes could not be set aside here";
    {
        // Optional, so that the folder's mode changes in one kind of case only. It outlives the
        // store opened below, so what closing the store does is also tried against the read-only
        // folder.
        std::optional<FolderMode> folder;
        if (GetParam().folderReadOnly) {
            // Mode 0555. The execute bits stay because without them the files in the folder could
            // not be reached by name, and the store could not even be read.
            folder.emplace(m_folder.path(),
                QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                    | QFile::ExeOther);
            ASSERT_TRUE(folder->isSet());
        } else {
            for (const QString &file : files)
                ASSERT_TRUE(QFile::setPermissions(m_folder.filePath(file), readOnly));
        }
        LogCapture log;
        {
            const auto store = open();
            EXPECT_EQ(store->dataFileWarning(),
                QStringLiteral("Your data file is read-only — changes won't be saved."));
            // The problem names what stands in the way: the folder when that is closed to writing,
            // otherwise the store file.
            EXPECT_EQ(store->dataFileProblem(),
                GetParam().folderReadOnly ? QStringLiteral("The folder %1 can't be written")
                                                .arg(QFileInfo(storePath()).absolutePath())
                                          : QFileInfo(storePath()).absoluteFilePath());
            EXPECT_EQ(describe(*store), written);
            EXPECT_FALSE(store->addPerson(QStringLiteral("Dieter")));
            // Erasing everything is refused as a whole. Clearing the lists in memory while the
            // file kept its rows would look like an erasure that never happened.
            EXPECT_FALSE(store->clearAllData());
            EXPECT_EQ(store->eraseRefusal(),
                u"Nothing was erased from your data file: it can't be written (" + store->dataFileProblem()
                    + u")."_qs);
            EXPECT_EQ(describe(*store), written) << "nothing is erased in memory either";
            EXPECT_EQ(filesUnder(m_folder.path()), files) << "nothing is made beside it while it is open";
        }
        const QStringList errors = log.messages(QtCriticalMsg);
        ASSERT_FALSE(errors.isEmpty());
        EXPECT_TRUE(errors.first().startsWith(QStringLiteral("The data file is read-only")))
            << errors.first().toStdString();
        EXPECT_EQ(filesUnder(m_folder.path()), files) << "nothing is left beside it";
        for (qsizetype i = 0; i < files.size(); ++i)
            EXPECT_TRUE(fileBytes(m_folder.filePath(files[i])) == bytes[i]) << files[i].toStdString();
        // Changing a file's mode needs no write permission on its folder, so this works while the
        // folder is still read-only. The folder's own mode returns at the end of the block.
        for (const QString &file : files)
            ASSERT_TRUE(QFile::setPermissions(m_folder.filePath(file), readWrite));
    }

    // Once it may be written, it saves, and nothing it held is lost.
    expectToSaveATransaction(*open());
    const QStringList now = reloaded();
    // One line per record: everything that was shown before plus the one new transaction,
    // including the rows that came from the journal.
    EXPECT_EQ(now.size(), written.size() + 1);
    for (const QString &line : written)
        EXPECT_TRUE(now.contains(line)) << line.toStdString();
}

// The fourth combination, a read-only file with nothing beside it, is what the ReadOnlyStore cases
// cover.
INSTANTIATE_TEST_SUITE_P(Store, ReadOnlyPlace,
    ::testing::Values(ReadOnlyPlaceCase { "InAFolderThatMayOnlyBeRead", true, false },
        ReadOnlyPlaceCase { "InAFolderThatMayOnlyBeReadWithAJournalHoldingRows", true, true },
        ReadOnlyPlaceCase { "ItselfWithAJournalHoldingRows", false, true }),
    [](const auto &testCase) { return std::string(testCase.param.name); });

// A repair of a journal copies it beside the store, under a name only a repair gives, before the copy takes
// its place. What a kill left of the copy goes at the next opening, whatever its mode and however far it got;
// every other file stays, a user's own copy of the journal among them.
TEST_F(StoreFixture, TheCopyOfAJournalThatAKilledRepairLeftGoesAtTheNextOpening)
{
    open()->addPerson(QStringLiteral("Anna"));
    leaveInTheLog(storePath(),
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
        "INSERT INTO PersonRecord (id, name, createdAt) "
        "SELECT 100 + i, 'Member ' || i || ' of the Riverside Allotment Society committee', 1710000000000 "
        "FROM n");
    ASSERT_FALSE(HasFatalFailure());
    const QByteArray log = fileBytes(storePath() + u"-wal"_qs);
    // Makes sure that half the journal and its first 4096 bytes, used below, are real truncations
    // and not the whole of it.
    ASSERT_GT(log.size(), 8192);
    const auto owner = QFile::ReadOwner | QFile::WriteOwner;
    // A file to lay beside the store: its name, what it holds and its mode.
    struct Beside {
        const char *name;
        QByteArray bytes;
        QFile::Permissions permissions;
    };
    // Killed between giving the whole copy the store's mode and putting it in the journal's place, halfway
    // through the copy and before its first byte.
    const QList<Beside> left {
        { "Pennyloft.store-wal.unfinished-repair-Zq81Lm", log, QFile::permissions(storePath()) },
        { "Pennyloft.store-wal.unfinished-repair-a0B1c2", log.left(log.size() / 2), owner },
        { "Pennyloft.store-wal.unfinished-repair-XyZ789", QByteArray(), owner },
    };
    // The names under "Other names" each miss the pattern in one respect: five characters at the
    // end, seven, a hyphen among six, none at all, or another store's name. What is removed is
    // this store's journal name, ".unfinished-repair-" and exactly six letters or digits.
    const QList<Beside> kept {
        // The user's own copy of the journal, made with `cp` under a umask of 077.
        { "Pennyloft.store-wal.backup", log, owner },
        // Named as an earlier release named its copy: it may be one, or the user's.
        { "Pennyloft.store-wal.RtYuIo", log.left(4096), owner },
        // Other names.
        { "Pennyloft.store-wal.unfinished-repair-aQxTb", log.left(4096), owner },
        { "Pennyloft.store-wal.unfinished-repair-aQxTbe1", log.left(4096), owner },
        { "Pennyloft.store-wal.unfinished-repair-aQ-Tbe", log.left(4096), owner },
        { "Pennyloft.store-wal.unfinished-repair", log.left(4096), owner },
        { "Other.store-wal.unfinished-repair-aQxTbe", log.left(4096), owner },
    };
    for (const QList<Beside> &files : { left, kept }) {
        for (const Beside &file : files) {
            QFile made(folderPath(QString::fromLatin1(file.name)));
            ASSERT_TRUE(made.open(QIODevice::WriteOnly));
            ASSERT_EQ(made.write(file.bytes), file.bytes.size());
            made.close();
            ASSERT_TRUE(made.setPermissions(file.permissions));
        }
    }
    // A folder named as a copy is none.
    ASSERT_TRUE(QDir().mkdir(folderPath(u"Pennyloft.store-wal.unfinished-repair-FoLder"_qs)));

    const auto store = open();
    EXPECT_TRUE(store->dataFileWarning().isEmpty()) << store->dataFileProblem().toStdString();
    // Anna from the file and the 200 members from the journal: the real journal is used in full
    // while the partial copies beside it are cleared away.
    EXPECT_EQ(store->people().size(), 201);
    for (const Beside &file : left)
        EXPECT_FALSE(QFileInfo::exists(folderPath(QString::fromLatin1(file.name)))) << file.name;
    for (const Beside &file : kept)
        EXPECT_TRUE(fileBytes(folderPath(QString::fromLatin1(file.name))) == file.bytes) << file.name;
    EXPECT_TRUE(QFileInfo(folderPath(u"Pennyloft.store-wal.unfinished-repair-FoLder"_qs)).isDir());
}

// A journal that may only be read while another program has the store open is that program's to use: the
// store reads, says at once that nothing will be saved and why, and changes nothing.
TEST_F(StoreFixture, AReadOnlyJournalOfAStoreAnotherProgramHasOpenIsLeftAndSaidSo)
{
    open()->addPerson(QStringLiteral("Anna"));
    const PermissionsApply asAnyUser;
    if (!asAnyUser.holds())
        GTEST_SKIP() << "root's power over file modes could not be set aside here";
    // Two pipes keep the processes in step: through the first the child says its row is saved, and
    // through the second the test lets it go.
    int ready[2];
    int release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    // A separate process is needed because POSIX file locks belong to a process, and the store has
    // to find the file in use by someone else.
    const pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        // The other program: it saves a person, which is then in the journal only, and keeps the journal and
        // its index open until this test lets it go.
        close(ready[0]);
        // The child gives up its own writing end. Otherwise its read() below would never see the
        // end of the pipe when the test closes the other one.
        close(release[1]);
        SQLiteDatabase db = SQLiteDatabase::open(storePath(), SQLiteDatabase::Mode::readWrite, nullptr);
        char byte
            = db.exec("INSERT INTO PersonRecord (id, name, createdAt) VALUES (99, 'Carla', 1710000000000)")
            ? 1
            : 0;
        // read() returns 0 once the test closes its end, which is the signal to finish. _exit()
        // skips destructors, so the database is not closed in the orderly way that would fold the
        // journal into the store file, and none of the test program's exit code runs twice.
        if (write(ready[1], &byte, 1) == 1 && read(release[0], &byte, 1) >= 0)
            _exit(0);
        _exit(1);
    }
    // With the parent's copy of the writing end closed, a child that dies early ends the read()
    // below instead of leaving it waiting for ever.
    close(ready[1]);
    close(release[0]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 1);
    const QString journal = storePath() + u"-wal"_qs;
    // Done after the child has opened the journal, so its own handle stays writable while any
    // later opening may only read.
    ASSERT_TRUE(QFile::setPermissions(journal, readOnly));
    const QByteArray bytes = fileBytes(storePath());
    {
        const auto store = open();
        EXPECT_EQ(store->dataFileWarning(),
            QStringLiteral("Your data file is read-only — changes won't be saved."));
        EXPECT_EQ(store->dataFileProblem(),
            QFileInfo(journal).absoluteFilePath()
                + u" may only be read, and another program has the store open"_qs);
        // Carla is in the journal only, so the store does read it, though it may not write it.
        EXPECT_EQ(namesOf(store->people()), strings({ "Carla", "Anna" }));
        EXPECT_FALSE(store->addPerson(QStringLiteral("Ben")));
    }
    // Closing this end lets the child go. waitpid() then makes sure it has ended before the file
    // is compared.
    close(release[1]);
    close(ready[0]);
    int status = 0;
    waitpid(other, &status, 0);
    EXPECT_EQ(fileBytes(storePath()), bytes);
    EXPECT_FALSE(QFile::permissions(journal) & QFile::WriteOwner) << "the journal is left as it was";
}

// The tables and columns of a store file, with each column's type, constraint and default, for comparing the
// shape of two files.
QStringList tablesOf(const QString &path)
{
    QString error;
    SQLiteDatabase file = SQLiteDatabase::open(path, SQLiteDatabase::Mode::readOnly, &error);
    EXPECT_TRUE(file.isValid()) << error.toStdString();
    // Gives one line per column: table.column, type, not-null flag, default and key position. The
    // ifnull() is needed because joining a NULL default would turn the whole line into NULL. The
    // sort by table and position makes a different column order show up as a difference too.
    SQLiteStatement rows
        = file.prepare("SELECT t.name || '.' || c.name || ' ' || c.type || ' ' || c.\"notnull\" "
                       "|| ' ' || ifnull(c.dflt_value, '-') || ' ' || c.pk FROM sqlite_master t, "
                       "pragma_table_info(t.name) c WHERE t.type = 'table' ORDER BY t.name, c.cid",
            &error);
    EXPECT_TRUE(rows.isValid()) << error.toStdString();
    QStringList columns;
    while (rows.isValid() && rows.step() == SQLiteStatement::Step::row)
        columns.append(rows.text(0));
    return columns;
}

// A file the first schema wrote, before budgets kept the month they were made in: it opens, reads as it
// did, its budgets carry over as they always did, and it is brought up to this schema in place, its tables
// then shaped as a new file's.
TEST_F(StoreFixture, AFileOfTheFirstSchemaReadsAsItDidAndGainsOnlyTheNewColumn)
{
    // The rows are written by this release into a file of its own, then copied into one made by the first
    // schema's own statements.
    const QString later = folderPath(QStringLiteral("later.store"));
    QStringList written;
    {
        ExpenseStore::Options laterOptions = options();
        laterOptions.storeURL = later;
        ExpenseStore store(laterOptions);
        AccountRecord *bank = store.addAccount(QStringLiteral("Bank"), 100, std::nullopt);
        // Simply the first category of the list, whatever the variable is called.
        CategoryRecord *food = store.categories().first();
        store.addBudget(food, 100, true, std::nullopt);
        store.addTransaction(QStringLiteral("Lunch"), 40, TransactionKind::expense, {}, utc(2024, 3, 5), food,
            bank, nullptr, nullptr);
        written = describe(store);
    }
    ASSERT_TRUE(writeFirstSchemaFile(storePath()));
    ASSERT_TRUE(copyRows(later, storePath()));
    const QString firstSchemaBudget = written.filter(QRegularExpression(QStringLiteral("^B"))).value(0);
    ASSERT_TRUE(firstSchemaBudget.endsWith(QStringLiteral(" m2024-03-01")));
    // Removes the ten characters of the date and leaves " m", which is how a budget without a
    // month is described.
    written.replace(written.indexOf(firstSchemaBudget), firstSchemaBudget.chopped(10));

    const auto store = open();
    EXPECT_TRUE(store->dataFileWarning().isEmpty()) << store->dataFileProblem().toStdString();
    EXPECT_EQ(describe(*store), written);
    const BudgetRecord *budget = store->budgets().value(0);
    ASSERT_TRUE(budget);
    // The month stays unknown after the upgrade and is not filled in with a guess.
    EXPECT_FALSE(budget->createdMonth().isValid());
    // February spent nothing, so March has twice the limit, as such a budget always had.
    EXPECT_EQ(store->effectiveLimit(budget, utc(2024, 3, 15), std::nullopt), 200);
    // Only the month before is carried over, measured against the plain limit. March has 100 +
    // (100 - 0) = 200, and April has 100 + (100 - 40) = 160, not the 260 that carrying March's
    // raised limit would give.
    EXPECT_EQ(store->effectiveLimit(budget, utc(2024, 4, 15), std::nullopt), 160);

    QString error;
    SQLiteDatabase file = SQLiteDatabase::open(storePath(), SQLiteDatabase::Mode::readOnly, &error);
    EXPECT_EQ(file.queryText("PRAGMA user_version"), QString::number(StoreSchema::version));
    EXPECT_EQ(
        file.queryText("SELECT count(*) FROM BudgetRecord WHERE createdMonth IS NULL"), QStringLiteral("1"));
    // Compares the upgraded file with one this code made from scratch, so a column that an upgrade
    // adds with another type, default or position is caught.
    EXPECT_EQ(tablesOf(storePath()), tablesOf(later));

    // A budget added now keeps its month beside the old one.
    ASSERT_TRUE(store->addBudget(store->categories().last(), 5, true, std::nullopt));
    EXPECT_EQ(reloaded(), describe(*store));
    EXPECT_EQ(store->budgets().value(1)->createdMonth(), QDate(2024, 3, 1));
}

// A file the second schema wrote, before a budget kept what its months before a change of currency counted
// in: read-only it is shown as it stands and left so; writable it is brought up to this schema in place, and
// its budgets show the same figures in every later run, with the app currency told too.
TEST_F(StoreFixture, AFileOfTheSecondSchemaKeepsItsBudgetsFiguresReadOnlyAndUpgraded)
{
    writeSecondSchemaLedger();
    const QStringList files = filesUnder(m_folder.path());
    ASSERT_EQ(files, strings({ "Pennyloft.store" }));
    QStringList figures;
    {
        const auto store = open();
        // The expected lines follow the one-month carry-over: March leaves 100 - 25.75 = 74.25, so
        // April has 174.25, and April leaves 67.75, so May has 167.75.
        figures = budgetFigures(*store);
    }
    // As the second schema's release showed them: the dining budget moved to EUR in March counts every
    // month in EUR and carries nothing into March or a month before.
    EXPECT_EQ(figures.filter(QStringLiteral("Dining")),
        strings({ "Food & Dining 1: 30 of 100 EUR", "Food & Dining 2: 30.75 of 100 EUR",
            "Food & Dining 3: 25.75 of 100 EUR", "Food & Dining 4: 32.25 of 174.25 EUR",
            "Food & Dining 5: 0 of 167.75 EUR" }));

    ASSERT_TRUE(QFile::setPermissions(storePath(), readOnly));
    const QByteArray bytes = fileBytes(storePath());
    {
        const PermissionsApply asAnyUser;
        // A plain condition rather than a skip, so that the upgrade half below still runs where
        // root's power cannot be set aside.
        if (asAnyUser.holds()) {
            const auto store = open();
            EXPECT_EQ(store->dataFileWarning(),
                QStringLiteral("Your data file is read-only — changes won't be saved."));
            store->followAppCurrency(QStringLiteral("USD"));
            EXPECT_EQ(budgetFigures(*store), figures);
        }
    }
    EXPECT_EQ(fileBytes(storePath()), bytes);
    EXPECT_EQ(filesUnder(m_folder.path()), files);

    ASSERT_TRUE(QFile::setPermissions(storePath(), readWrite));
    {
        const auto store = open();
        EXPECT_TRUE(store->dataFileWarning().isEmpty()) << store->dataFileProblem().toStdString();
        EXPECT_EQ(budgetFigures(*store), figures);
        store->followAppCurrency(QStringLiteral("USD"));
        // Telling the store the app currency must not recount what the earlier months already
        // showed.
        EXPECT_EQ(budgetFigures(*store), figures);
    }
    QString error;
    SQLiteDatabase file = SQLiteDatabase::open(storePath(), SQLiteDatabase::Mode::readOnly, &error);
    EXPECT_EQ(file.queryText("PRAGMA user_version"), QString::number(StoreSchema::version));
    // All three budgets are still without earlier periods: neither the upgrade nor the app
    // currency has made any up.
    EXPECT_EQ(file.queryText("SELECT count(*) FROM BudgetRecord WHERE earlierPeriods IS NULL"),
        QStringLiteral("3"));
    EXPECT_EQ(budgetFigures(*open()), figures);
}

TEST_F(StoreFixture, AnUnreadableAmountKeepsTheFileUntouchedAndSaysPreciselyWhere)
{
    {
        const auto store = open();
        store->addTransaction(QStringLiteral("Lunch"), 12, TransactionKind::expense, {}, utc(2024, 3, 1),
            nullptr, nullptr, nullptr, nullptr);
    }
    // The column takes the text as it is, so the bad value is found when the store reads it. It is
    // quoted in the message together with the row's id.
    setUserVersion(storePath(), "UPDATE TransactionRecord SET amount = '12,5x'");
    const QByteArray bytes = fileBytes(storePath());
    const auto store = open();
    EXPECT_EQ(
        store->dataFileWarning(), QStringLiteral("Can't open your data file — changes won't be saved."));
    EXPECT_EQ(store->dataFileProblem(),
        QStringLiteral("TransactionRecord 1 holds an unreadable amount: \"12,5x\""));
    EXPECT_EQ(fileBytes(storePath()), bytes);
}

// A large ledger is read in parts at once: every row of each comes back, in the list's order and linked, and
// an unreadable value in any part is named as precisely as one in the first.
TEST_F(StoreFixture, ALargeLedgerReadsBackWholeAndAnUnreadableRowInAnyPartIsNamed)
{
    {
        const auto store = open();
        store->addAccount(QStringLiteral("Bank"), 10, std::nullopt);
        store->addPerson(QStringLiteral("Anna"));
    }
    // 30,000 rows made in SQL for speed: many share a date, every tenth is for Anna.
    setUserVersion(storePath(),
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30000) "
        "INSERT INTO TransactionRecord (id, name, amount, kind, note, date, account, person) "
        "SELECT i, 'T' || (i % 77), (i % 500) || '.25', CASE i % 3 WHEN 0 THEN 'income' ELSE 'expense' END, "
        "'', "
        "1700000000000 + (i % 997) * 86400000, 1, CASE i % 10 WHEN 0 THEN 1 END FROM n");
    {
        const auto store = open();
        ASSERT_TRUE(store->dataFileProblem().isEmpty()) << store->dataFileProblem().toStdString();
        const QList<TransactionRecord *> &all = store->transactions();
        ASSERT_EQ(all.size(), 30000);
        for (qsizetype i = 1; i < all.size(); ++i) {
            // The list runs newest first, so entry i must be older than entry i - 1 or, at the
            // same date, have the lower row id. The 30,000 rows share 997 dates, about thirty to a
            // date, so the second rule is tried often.
            const qint64 earlier = all[i]->dateMSecsSinceEpoch();
            const qint64 later = all[i - 1]->dateMSecsSinceEpoch();
            ASSERT_TRUE(earlier < later
                || (earlier == later
                    && all[i]->persistentModelID().row < all[i - 1]->persistentModelID().row))
                << i;
        }
        EXPECT_EQ(store->accounts().first()->transactions().size(), 30000);
        EXPECT_EQ(store->people().first()->transactions().size(), 3000);
        // Income of 10,000 rows and expenses of 20,000, each (i % 500).25: summed independently in SQL.
        SQLiteDatabase db = SQLiteDatabase::open(storePath(), SQLiteDatabase::Mode::readOnly, nullptr);
        // Sums whole hundredths, id 3 for example being an income of 325, and divides once at the
        // end, so no rounding builds up. The result is 10 + 2,497,500 - 4,995,000 = -2,497,490.
        const std::optional<QString> expected = db.queryText(
            "SELECT 10 + sum(CASE kind WHEN 'income' THEN 1 ELSE -1 END * ((id % 500) * 100 + 25)) / 100.0 "
            "FROM TransactionRecord");
        ASSERT_TRUE(expected);
        EXPECT_EQ(store->balance(store->accounts().first()), *Decimal::fromString(*expected));
        // Finds "T76" in spite of the small letter. Those are the rows 76, 153, 230 and so on, 389
        // of them up to 30,000.
        EXPECT_EQ(store->search(QStringLiteral("t76"), {}, nullptr, {}, {}, {}).size(), 389);
    }
    // One row near the start, one in the middle and one near the end, so that different parts of
    // the reading meet the bad value.
    for (const qint64 row : { 2, 15000, 29999 }) {
        SCOPED_TRACE(row);
        // Mends the row of the previous round, so there is a single bad row each time. In the
        // first round it changes nothing.
        setUserVersion(storePath(), "UPDATE TransactionRecord SET amount = '1.25' WHERE amount = 'x'");
        setUserVersion(storePath(),
            QStringLiteral("UPDATE TransactionRecord SET amount = 'x' WHERE id = %1")
                .arg(row)
                .toUtf8()
                .constData());
        const auto store = open();
        EXPECT_EQ(store->dataFileProblem(),
            QStringLiteral("TransactionRecord %1 holds an unreadable amount: \"x\"").arg(row));
        EXPECT_TRUE(store->transactions().isEmpty());
    }
    // Ids at both ends of SQLite's range (short of the very last, which leaves no id for the next row) make
    // the widest parts there can be: no row falls between them.
    setUserVersion(storePath(),
        "DELETE FROM TransactionRecord; "
        "INSERT INTO TransactionRecord (id, name, amount, kind, note, date, account) VALUES "
        "(-9223372036854775808, 'Lowest', '1', 'expense', '', 1700000000000, 1), "
        "(0, 'Middle', '2', 'expense', '', 1700000000000, 1), "
        "(9223372036854775806, 'Highest', '4', 'expense', '', 1700000000000, 1)");
    const auto store = open();
    // The ids lie 18,446,744,073,709,551,614 apart, more than a signed 64-bit number holds, so
    // dividing the range by a plain subtraction would overflow. The balance shows that none of the
    // three rows is lost.
    ASSERT_TRUE(store->dataFileProblem().isEmpty()) << store->dataFileProblem().toStdString();
    EXPECT_EQ(store->transactions().size(), 3);
    EXPECT_EQ(store->balance(store->accounts().first()), Decimal(10 - 1 - 2 - 4));
}

// A cleared month of a ledger of many months leaves the list exactly as reading the file again would: in
// order, with every other month whole, however many transactions share a day.
TEST_F(StoreFixture, ClearingOneMonthOfManyLeavesTheListAsTheFileReadsBack)
{
    {
        const auto store = open();
        store->addAccount(QStringLiteral("Bank"), 0, std::nullopt);
    }
    // 1,200 rows over 2023, a hundred a month, three or four a day; made in SQL for speed.
    setUserVersion(storePath(),
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 1199) "
        "INSERT INTO TransactionRecord (name, amount, kind, note, date, account) "
        "SELECT 'T' || i, '1', 'expense', '', "
        "(strftime('%s', '2023-01-01', '+' || (i / 100) || ' months', '+' || (i % 100 / 4) || ' days') "
        "+ (i % 3) * 3600) * 1000, 1 FROM n");
    // Row i falls in month i / 100, on day i % 100 / 4 and at hour i % 3. Row 517, for instance,
    // is 5 June at 01:00. With four rows to a day and three hours to choose from, some share the
    // same instant, so the order among equals counts too.
    const auto store = open();
    ASSERT_EQ(store->transactions().size(), 1200);
    EXPECT_EQ(store->clearMonth(utc(2023, 6, 15)), 100);
    EXPECT_EQ(store->transactions().size(), 1100);
    EXPECT_TRUE(store->transactionsInMonth(utc(2023, 6, 15)).isEmpty());
    EXPECT_EQ(store->transactionsInMonth(utc(2023, 5, 15)).size(), 100);
    // The list after clearing was changed in memory, and the other side is read from the file, so
    // a row out of place or wrongly dropped shows up here.
    EXPECT_EQ(describe(*store), reloaded());
}

// Rows someone numbered at the very end of SQLite's range leave no next id: the store opens, new records take
// free ids below, and everything reads back.
TEST_F(StoreFixture, RowsAtTheLastIdOpenAndNewRecordsStillSave)
{
    {
        const auto store = open();
        store->addAccount(QStringLiteral("Bank"), 0, std::nullopt);
    }
    // The account is renumbered while no transaction refers to it, and the new transaction then
    // links to the new ids. SQLite's usual next id, the highest plus one, does not exist for any
    // of these three tables now.
    setUserVersion(storePath(),
        "UPDATE AccountRecord SET id = 9223372036854775807; "
        "UPDATE CategoryRecord SET id = 9223372036854775807 WHERE name = 'Coffee & Tea'; "
        "INSERT INTO TransactionRecord (id, name, amount, kind, note, date, account, category) VALUES "
        "(9223372036854775807, 'Last', '4', 'expense', '', 1700000000000, 9223372036854775807, "
        "9223372036854775807)");
    {
        const auto store = open();
        ASSERT_TRUE(store->dataFileProblem().isEmpty()) << store->dataFileProblem().toStdString();
        ASSERT_EQ(store->accounts().size(), 1);
        AccountRecord *bank = store->accounts().first();
        EXPECT_TRUE(store->addAccount(QStringLiteral("Cash"), 1, std::nullopt));
        EXPECT_TRUE(store->addCategory(QStringLiteral("Snacks"), QStringLiteral("tag"), false));
        // The date is the same instant as 1700000000000 ms, the date of "Last", so the order of
        // the three depends on their ids. "Second new" must have been given a higher id than
        // "First new".
        for (const char *name : { "First new", "Second new" })
            EXPECT_TRUE(store->addTransaction(QString::fromLatin1(name), 1, TransactionKind::expense, {},
                utc(2023, 11, 14, 22, 13, 20), nullptr, bank, nullptr, nullptr));
        EXPECT_TRUE(store->saveFailureMessage().isEmpty()) << store->saveFailureMessage().toStdString();
        // Among equal dates (and creation times) the higher id comes first, as everywhere.
        EXPECT_EQ(names(store->transactions()), strings({ "Last", "Second new", "First new" }));
    }
    const auto store = open();
    EXPECT_EQ(names(store->transactions()), strings({ "Last", "Second new", "First new" }));
    // Cash now comes before Bank although it was added later, because its id is lower and both
    // were made at the same time.
    ASSERT_EQ(namesOf(store->accounts()), strings({ "Cash", "Bank" }));
    // Started at 0, then spent 4, 1 and 1.
    EXPECT_EQ(store->balance(store->accounts().last()), Decimal(-6));
    EXPECT_EQ(store->categories().size(), 44);
}

TEST_F(StoreLifecycle, NoDataFolderMeansAStoreInMemory)
{
    // A plain file where the data folder should be, so the folder cannot be made. The store still
    // starts with its default categories, but it has to warn.
    QFile blocker(dataHome());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const auto store = openDefault();
    EXPECT_FALSE(store->dataFileWarning().isEmpty());
    EXPECT_EQ(store->categories().size(), 43);
}

// The bound of an amount is what it holds exactly: 34 significant digits, from 1E-6176 up to just below
// 1E+6145. Every value within it is written out in full and reads back as it was.
TEST_F(StoreFixture, ExtremeAmountsReadBackExactlyAfterReopening)
{
    // 6175 zeros and a 1 after the point make 1E-6176. The largest value is 34 nines followed by
    // 6111 zeros, 6145 digits in all, which is just below 1E+6145.
    const QString tiny = QStringLiteral("0.") + QString(6175, u'0') + u'1';
    const QString largest = QString(34, u'9') + QString(6111, u'0');
    const QStringList amounts = { QStringLiteral("1234567890123456789012345678901234"),
        QStringLiteral("0.1234567890123456789012345678901234"), u'1' + QString(64, u'0'), tiny, largest,
        QStringLiteral("-") + largest };
    {
        const auto store = open();
        for (const QString &text : amounts) {
            SCOPED_TRACE(text.left(40).toStdString());
            const std::optional<Decimal> amount = Decimal::fromString(text);
            ASSERT_TRUE(amount);
            ASSERT_EQ(amount->toString(), text);
            // The starting balance is the negated amount, so both signs of each extreme are
            // stored. It is negated once more when it is read back.
            AccountRecord *account = store->addAccount(text.left(20), -*amount, std::nullopt);
            ASSERT_TRUE(account);
            ASSERT_TRUE(store->addTransaction(QStringLiteral("Entry"), *amount, TransactionKind::expense, {},
                utc(2024, 3, 1), nullptr, account, nullptr, nullptr));
            // The first three characters differ for the six amounts, so each of these budgets
            // without a category has a currency text of its own.
            ASSERT_TRUE(store->addBudget(nullptr, *amount, false, text.left(3)));
        }
    }
    const auto store = open();
    EXPECT_TRUE(store->dataFileWarning().isEmpty()) << store->dataFileProblem().toStdString();
    QStringList balances, spent, limits;
    for (const AccountRecord *account : store->accounts())
        balances << (-account->startingBalance()).toString();
    // All dates are equal, so the list gives the last one added first. Prepending turns it round
    // into the order of the amounts; accounts and budgets already come in that order.
    for (const TransactionRecord *transaction : store->transactions())
        spent.prepend(transaction->amount().toString());
    for (const BudgetRecord *budget : store->budgets())
        limits << budget->monthlyLimit().toString();
    EXPECT_EQ(balances, amounts);
    EXPECT_EQ(spent, amounts);
    EXPECT_EQ(limits, amounts);
}

TEST_F(StoreFixture, AnAmountPastTheBoundIsRefusedAtTheParserAndTheStore)
{
    // Just past each limit: 35 significant digits, 1E-6177 and 1E+6145.
    const QStringList pastTheBound = { QStringLiteral("12345678901234567890123456789012345"),
        QString(QStringLiteral("0.") + QString(6176, u'0') + u'1'), QString(u'1' + QString(6145, u'0')) };
    for (const QString &text : pastTheBound) {
        // The message gives the length of the text, as the text itself can run to thousands of
        // characters.
        EXPECT_FALSE(Decimal::fromString(text)) << text.size();
        EXPECT_FALSE(MoneyFormat::parse(text)) << text.size();
    }
    // Only arithmetic can go past it, and such a value never reaches the file.
    const Decimal overflowed = *Decimal::fromString(QString(QString(34, u'9') + QString(6111, u'0'))) * 10;
    ASSERT_FALSE(overflowed.isFinite());
    const auto store = open();
    EXPECT_FALSE(store->addTransaction(QStringLiteral("Too much"), overflowed, TransactionKind::expense, {},
        utc(2024, 3, 1), nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(store->lastSaveError(), QStringLiteral("an amount is too large to be stored"));
    AccountRecord *cash = store->addAccount(QStringLiteral("Cash"), 0, std::nullopt);
    ASSERT_TRUE(cash);
    // The setter accepts the value, and the check comes when the changes are saved. The refusal
    // also puts the record back to what was last stored, so the bad amount does not block later
    // saves.
    cash->setStartingBalance(overflowed);
    EXPECT_FALSE(store->persistChanges());
    EXPECT_EQ(cash->startingBalance(), Decimal(0)) << "the stored value is back";
    EXPECT_TRUE(store->transactions().isEmpty());
    EXPECT_EQ(open()->accounts().size(), 1);
}

TEST_F(StoreFixture, AFileLockedByAnotherProgramIsNotOpened)
{
    open()->addPerson(QStringLiteral("Anna"));
    QString error;
    SQLiteDatabase other = SQLiteDatabase::open(storePath(), SQLiteDatabase::Mode::readWrite, &error);
    // Exclusive locking mode is needed because a journalled database lets others read even during
    // BEGIN EXCLUSIVE. With it the file cannot be read at all, unlike under the WriteLock used in
    // other tests.
    ASSERT_TRUE(
        other.exec("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; DELETE FROM PersonRecord", &error))
        << error.toStdString();
    const auto store = open();
    EXPECT_FALSE(store->dataFileWarning().isEmpty());
    EXPECT_TRUE(store->people().isEmpty());
    other.exec("ROLLBACK");
    // In exclusive locking mode the lock outlasts the transaction and goes when the connection
    // closes, so the rollback alone would not let the next opening in.
    other.close();
    EXPECT_EQ(open()->people().size(), 1);
}

TEST_F(StoreFixture, AFailedSaveIsLoggedOnceAndTheListsStillReload)
{
    const auto store = open();
    QSignalSpy failures(store.get(), &ExpenseStore::saveFailed);
    LogCapture log;
    {
        // Held in a block of its own, so the lock is gone when the next person is added.
        WriteLock lock(storePath());
        EXPECT_EQ(store->addPerson(QStringLiteral("Anna")), nullptr);
    }
    const QStringList lines = log.messages(QtCriticalMsg);
    ASSERT_EQ(lines.size(), 1);
    // One failure gives one log line, one saveFailed signal and the same reason in
    // lastSaveError().
    EXPECT_EQ(lines[0], QStringLiteral("Saving failed: database is locked"));
    EXPECT_EQ(store->lastSaveError(), QStringLiteral("database is locked"));
    EXPECT_EQ(failures.size(), 1);
    // The person that could not be saved is dropped from the list at once, so a later save cannot
    // carry Anna along. That is why Ben alone is in the file at the end.
    EXPECT_TRUE(store->people().isEmpty());
    // Nothing is saved later by surprise, and trying again saves exactly once.
    ASSERT_TRUE(store->addPerson(QStringLiteral("Ben")));
    EXPECT_TRUE(store->lastSaveError().isEmpty());
    EXPECT_EQ(namesOf(open()->people()), strings({ "Ben" }));
}

} // namespace
