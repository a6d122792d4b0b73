#include "Patience.h"
#include "PermissionsApply.h"
#include "QtPrinters.h"
#include "ReaderAfterTheWait.h"
#include "StoreFixture.h"

#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <sys/mount.h>
#include <sys/statvfs.h>

#include <future>
#include <set>
#include <thread>

#include <unistd.h>

// "Erase all" deletes everything or nothing, and once it says everything is deleted no byte of what was
// deleted is left in the store file or beside it. Every text of the ledger carries a marker that is looked
// for in the files' bytes.
namespace {

const QByteArray marker = QByteArrayLiteral("Quetzal-7731");

QString marked(const char *text)
{
    return QString::fromUtf8(text).arg(QString::fromLatin1(marker));
}

// How often the marker occurs in the store file and the files SQLite keeps beside it (its journal, log and
// log index).
int markersBeside(const QString &storePath)
{
    const QFileInfo store(storePath);
    int count = 0;
    QDirIterator files(store.absolutePath(), { store.fileName() + u'*' }, QDir::Files | QDir::Hidden);
    while (files.hasNext())
        count += static_cast<int>(fileBytes(files.next()).count(marker));
    return count;
}

// How often it occurs in the store file, its journal and the journal's index alone.
int markersInTheStore(const QString &storePath)
{
    int count = 0;
    for (const char *suffix : { "", "-wal", "-shm" })
        count += static_cast<int>(fileBytes(storePath + QLatin1String(suffix)).count(marker));
    return count;
}

// The store as the app makes it: on a thread of its own, without an event loop, then handed to this one.
std::unique_ptr<ExpenseStore> openAsTheAppDoes(const ExpenseStore::Options &options)
{
    return std::async(std::launch::async, [options, mainThread = QThread::currentThread()] {
        auto store = std::make_unique<ExpenseStore>(options);
        store->moveToThread(mainThread);
        return store;
    }).get();
}

// A ledger as people keep one, in three currencies, written once for the whole run and copied where a test
// needs it: a save at a time, it takes a while to write.
const QString &ledgerFile()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = folder.filePath(QStringLiteral("ledger.store"));
        ExpenseStore::Options options;
        options.storeURL = file;
        options.now = utc(2024, 3, 15);
        options.clock = Clock::fixed(utc(2024, 3, 15));
        options.calendar = Calendar(QTimeZone::utc());
        options.locale = QLocale(QLocale::English, QLocale::UnitedStates);
        ExpenseStore store(options);
        const QList<AccountRecord *> accounts {
            store.addAccount(marked("Everyday checking at the %1 Credit Union"), dec("1250.00"), u"USD"_qs),
            store.addAccount(marked("Savings for the summer house in Brittany %1"), dec("8000"), u"EUR"_qs),
            store.addAccount(marked("Pounds left over from the London trip %1"), dec("140.55"), u"GBP"_qs),
        };
        PersonRecord *person = store.addPerson(marked("Margarethe von Hohenstein-Albrecht %1"));
        CategoryRecord *hobby = store.addCategory(
            marked("Model railway and %1 workshop supplies"), QStringLiteral("tag"), false);
        store.addBudget(hobby, dec("120"), true, u"EUR"_qs);
        store.addRecurringRule(marked("Rent for the flat on Rosenthaler Strasse %1"), dec("980"),
            TransactionKind::expense, marked("Paid to %1 Property Management"), RecurringFrequency::monthly,
            1, utc(2024, 1, 1), store.categories().first(), accounts[1], utc(2024, 3, 15));
        for (int i = 0; i < 300; ++i)
            store.addTransaction(marked("Weekly groceries at the %1 farmers market, stall %2").arg(i),
                Decimal::fromString(
                    QStringLiteral("%1.%2").arg(12 + i % 80).arg(i % 100, 2, 10, QLatin1Char('0')))
                    .value(),
                TransactionKind::expense, marked("Receipt kept in the %1 folder, number %2").arg(i),
                utc(2023, 1 + i % 12, 1 + i % 28), i % 3 == 0 ? hobby : store.categories().at(i % 40),
                accounts[i % 3], nullptr, i % 7 == 0 ? person : nullptr);
        return file;
    }();
    return path;
}

class EraseFixture : public StoreFixture
{
protected:
    EraseFixture() { EXPECT_TRUE(QFile::copy(ledgerFile(), storePath())); }
};

// Another program in the middle of reading the store, as an `sqlite3` shell after `BEGIN; SELECT …`.
class Reader
{
public:
    explicit Reader(const QString &path)
    {
        QString error;
        m_db = SQLiteDatabase::open(path, SQLiteDatabase::Mode::readWrite, &error);
        EXPECT_TRUE(m_db.exec("BEGIN", &error)) << error.toStdString();
        EXPECT_TRUE(m_db.queryText("SELECT max(name) FROM sqlite_master", &error)) << error.toStdString();
    }
    ~Reader() { finish(); }
    void finish() { m_db.exec("COMMIT"); }

private:
    SQLiteDatabase m_db;
};

struct ReaderCase {
    const char *name;
    // Whether the store's journal holds a transaction the reader reads, or it reads the file alone.
    bool readsTheJournal;
};

class WhileAnotherProgramReads : public EraseFixture, public ::testing::WithParamInterface<ReaderCase>
{
};

TEST_P(WhileAnotherProgramReads, NothingIsErasedAndOnceItIsDoneEverythingIs)
{
    auto store = open();
    if (GetParam().readsTheJournal) {
        ASSERT_TRUE(store->addPerson(marked("Cousin Bartholomew from %1")));
    }
    const QStringList before = describe(*store);
    {
        Reader reader(storePath());
        EXPECT_FALSE(store->clearAllData());
        EXPECT_EQ(store->lastSaveError(), u"another program is using the file"_qs);
        EXPECT_EQ(describe(*store), before);
    }
    EXPECT_EQ(reloaded(), before);

    EXPECT_TRUE(store->clearAllData()) << store->lastSaveError().toStdString();
    EXPECT_TRUE(store->erasedDataLeft().isEmpty()) << store->erasedDataLeft().toStdString();
    EXPECT_EQ(markersBeside(storePath()), 0);
    store.reset();
    EXPECT_EQ(markersBeside(storePath()), 0);
    store = open();
    EXPECT_FALSE(store->hasTransactions());
    EXPECT_EQ(store->categories().size(), 43);
    EXPECT_EQ(markersBeside(storePath()), 0);
}

INSTANTIATE_TEST_SUITE_P(Erase, WhileAnotherProgramReads,
    ::testing::Values(
        ReaderCase { "TheFileAlone", false }, ReaderCase { "ATransactionStillInTheJournal", true }),
    [](const auto &testCase) { return std::string(testCase.param.name); });

TEST_F(EraseFixture, WaitsForAReaderThatFinishesWithinTheLockTimeout)
{
    ExpenseStore::Options patient = options();
    patient.lockTimeout = std::chrono::milliseconds(patientMs);
    ExpenseStore store(patient);
    auto reader = std::make_unique<Reader>(storePath());
    // Finished from another thread once the erase is under way, waiting for it.
    auto finished = std::async(std::launch::async, [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        reader->finish();
    });
    EXPECT_TRUE(store.clearAllData()) << store.lastSaveError().toStdString();
    finished.get();
    EXPECT_TRUE(store.erasedDataLeft().isEmpty());
    EXPECT_EQ(markersBeside(storePath()), 0);
}

// What an erase whose compaction failed leaves in the file, as an earlier release left it on a full disk:
// every row deleted, their pages free but not overwritten. Rebuilt in the journal too, when a reader kept
// that from reaching the file; the reader's connection then stays, idle, so the log is not written back
// when the writer closes.
struct UnfinishedErase {
    UnfinishedErase(const QString &path, bool rebuiltInTheJournal)
    {
        QString error;
        SQLiteDatabase writer = SQLiteDatabase::open(path, SQLiteDatabase::Mode::readWrite, &error);
        QStringList tables;
        SQLiteStatement names = writer.prepare("SELECT name FROM sqlite_master WHERE type = 'table'", &error);
        while (names.isValid() && names.step() == SQLiteStatement::Step::row)
            tables.append(names.text(0));
        names = {};
        QByteArray sql = "PRAGMA foreign_keys = OFF; PRAGMA secure_delete = OFF; BEGIN;";
        for (const QString &table : tables)
            sql += " DELETE FROM " + table.toLatin1() + ';';
        sql += " COMMIT";
        EXPECT_TRUE(writer.exec(sql.constData(), &error)) << error.toStdString();
        if (rebuiltInTheJournal) {
            idle = SQLiteDatabase::open(path, SQLiteDatabase::Mode::readWrite, &error);
            EXPECT_TRUE(idle.exec("BEGIN", &error) && idle.queryText("SELECT count(*) FROM sqlite_master"));
            EXPECT_TRUE(writer.exec("VACUUM", &error)) << error.toStdString();
            idle.exec("COMMIT");
        }
    }
    SQLiteDatabase idle;
};

struct UnfinishedCase {
    const char *name;
    bool rebuiltInTheJournal;
    // Whether another program reads the file while the store opens it, and so keeps it from being rebuilt
    // until the store closes.
    bool readWhileOpening;
};

class OpeningAFileAnEraseLeftUnfinished : public EraseFixture,
                                          public ::testing::WithParamInterface<UnfinishedCase>
{
};

TEST_P(OpeningAFileAnEraseLeftUnfinished, RemovesWhatWasErasedBeforeAnythingElse)
{
    {
        const UnfinishedErase erase(storePath(), GetParam().rebuiltInTheJournal);
        ASSERT_GT(markersBeside(storePath()), 0);
        auto reader = GetParam().readWhileOpening ? std::make_unique<Reader>(storePath()) : nullptr;
        auto store = open();
        EXPECT_FALSE(store->hasTransactions());
        EXPECT_EQ(store->categories().size(), 43);
        if (reader) {
            EXPECT_EQ(store->erasedDataLeft(), u"another program is using the file"_qs);
            reader.reset();
        } else {
            EXPECT_TRUE(store->erasedDataLeft().isEmpty()) << store->erasedDataLeft().toStdString();
            EXPECT_EQ(markersBeside(storePath()), 0);
        }
    }
    EXPECT_EQ(markersBeside(storePath()), 0) << "once closed";
    EXPECT_TRUE(open()->erasedDataLeft().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Erase, OpeningAFileAnEraseLeftUnfinished,
    ::testing::Values(UnfinishedCase { "ItsRowsDeletedAndTheirPagesKept", false, false },
        UnfinishedCase { "RebuiltOnlyInItsJournal", true, false },
        UnfinishedCase { "WhileAnotherProgramReadsIt", false, true }),
    [](const auto &testCase) { return std::string(testCase.param.name); });

// Another program reads the file from before the app opens it until after: the rebuild the opening could
// not make is made while the app runs, once the program has let go, in the store the app made on a thread of
// its own.
TEST_F(EraseFixture, AStoreMadeAsTheAppMakesItRebuildsTheFileOnceAReaderThereAtItsOpeningLeaves)
{
    const UnfinishedErase erase(storePath(), false);
    ASSERT_GT(markersBeside(storePath()), 0);
    LogCapture log;
    auto reader = std::make_unique<Reader>(storePath());
    const auto store = openAsTheAppDoes(options());
    ASSERT_EQ(store->erasedDataLeft(), u"another program is using the file"_qs);
    QSignalSpy changed(store.get(), &ExpenseStore::erasedDataLeftChanged);
    reader.reset();

    EXPECT_TRUE(QTest::qWaitFor([&] { return markersBeside(storePath()) == 0; }, patientMs))
        << markersBeside(storePath()) << " markers are left while the store is open";
    EXPECT_TRUE(store->erasedDataLeft().isEmpty()) << store->erasedDataLeft().toStdString();
    EXPECT_EQ(changed.size(), 1);
    for (const QtMsgType type : { QtWarningMsg, QtCriticalMsg }) {
        for (const QString &message : log.messages(type))
            EXPECT_FALSE(message.contains(u"QObject::startTimer"_qs)) << message.toStdString();
    }
}

// A ledger of the size a test asks for, every text of it marked.
class MarkedLedgerFixture : public StoreFixture
{
protected:
    // A ledger of `count` transactions, every text of it marked: the records but the transactions as the app
    // writes them, the transactions in one statement.
    void writeLedger(int count)
    {
        {
            const auto store = open();
            store->addAccount(marked("Everyday checking at the %1 Credit Union"), dec("1250.00"), u"USD"_qs);
            store->addAccount(marked("Savings for the summer house in Brittany %1"), dec("8000"), u"EUR"_qs);
            store->addAccount(marked("Pounds left over from the London trip %1"), dec("140.55"), u"GBP"_qs);
            store->addPerson(marked("Margarethe von Hohenstein-Albrecht %1"));
            CategoryRecord *hobby = store->addCategory(
                marked("Model railway and %1 workshop supplies"), QStringLiteral("tag"), false);
            store->addBudget(hobby, dec("120"), true, u"EUR"_qs);
            // Without an account it makes nothing, whenever the file is opened.
            store->addRecurringRule(marked("Rent for the flat on Rosenthaler Strasse %1"), dec("980"),
                TransactionKind::expense, marked("Paid to %1 Property Management"),
                RecurringFrequency::monthly, 1, utc(2024, 1, 1), hobby, nullptr, utc(2024, 3, 15));
        }
        QString error;
        SQLiteDatabase db = SQLiteDatabase::open(storePath(), SQLiteDatabase::Mode::readWrite, &error);
        const QByteArray sql = "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < "
            + QByteArray::number(count)
            + ") INSERT INTO TransactionRecord (name, amount, kind, note, date, account, person) "
              "SELECT 'Weekly groceries at the "
            + marker + " farmers market, stall ' || i, (12 + i % 80) || '.' || (10 + i % 90), 'expense', "
            + "'Receipt kept in the " + marker
            + " folder, number ' || i, 1672574400000 + i * 3600000, 1 + i % 3, "
              "CASE WHEN i % 7 = 0 THEN 1 END FROM n WHERE "
            + QByteArray::number(count) + " > 0";
        ASSERT_TRUE(db.exec(sql.constData(), &error)) << error.toStdString();
    }
};

// Killed as it starts to rebuild the file (a crash, a power cut, kill -9), an erase has deleted everything
// and left it all in the file: in its free pages, and in the pages of the tables it emptied, which stay in
// use. The next opening rebuilds the file before anything else, however small the ledger (with no transaction
// or 30, a rebuild only the record can call for): the erase said it owed the rebuild, in the transaction that
// deleted.
class AnEraseKilledRightBeforeItsRebuild : public MarkedLedgerFixture,
                                           public ::testing::WithParamInterface<int>
{
};

TEST_P(AnEraseKilledRightBeforeItsRebuild, IsFinishedByTheNextOpening)
{
    writeLedger(GetParam());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(open()->transactions().size(), GetParam());

    QProcess writer;
    writer.start(QStringLiteral(LEDGER_CRASH_WRITER), { storePath(), QStringLiteral("erase") });
    ASSERT_TRUE(writer.waitForFinished(patientMs));
    ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit) << writer.readAllStandardError().toStdString();
    ASSERT_GT(markersBeside(storePath()), 0) << "the kill left what was erased in the file";
    {
        // Whatever the file's free pages say: a small ledger's texts stay in pages still in use, and an older
        // file with more free pages than used ones is rebuilt without any record.
        QString error;
        SQLiteDatabase file = SQLiteDatabase::open(storePath(), SQLiteDatabase::Mode::readOnly, &error);
        EXPECT_EQ(file.queryText("SELECT count(*) FROM UnfinishedErase", &error), u"1"_qs)
            << "the file records the rebuild it is owed: " << error.toStdString();
    }

    {
        const auto store = open();
        EXPECT_FALSE(store->hasTransactions());
        EXPECT_TRUE(store->accounts().isEmpty());
        EXPECT_EQ(store->categories().size(), 43);
        EXPECT_TRUE(store->erasedDataLeft().isEmpty()) << store->erasedDataLeft().toStdString();
        EXPECT_EQ(markersBeside(storePath()), 0) << "once opened";
    }
    EXPECT_EQ(markersBeside(storePath()), 0) << "once closed";
}

INSTANTIATE_TEST_SUITE_P(Erase, AnEraseKilledRightBeforeItsRebuild, ::testing::Values(0, 30, 300, 3000),
    [](const auto &testCase) { return std::to_string(testCase.param) + "Transactions"; });

// Puts the store file back as `pristine` holds it, with nothing beside it.
bool restore(const QString &path, const QString &pristine)
{
    for (const char *suffix : { "", "-wal", "-shm" })
        QFile::remove(path + QLatin1String(suffix));
    return QFile::copy(pristine, path);
}

// The writer run to be killed at a step of what `mode` names; how it ended, and the number of steps it
// printed when it lived through them all.
std::pair<QProcess::ExitStatus, int> killedAt(const QString &path, const char *mode, int step)
{
    QProcess writer;
    writer.start(QStringLiteral(LEDGER_CRASH_WRITER), { path, QLatin1String(mode), QString::number(step) });
    EXPECT_TRUE(writer.waitForFinished(4 * patientMs));
    return { writer.exitStatus(), writer.readAllStandardOutput().trimmed().toInt() };
}

// Killed at any step of an erase, each statement's start and end (the deletion, the rebuild and the default
// categories put back), over a small ledger and a large one: the next opening finds the erase whole or
// undone, nothing erased is left in any file beside the store once it has opened, and the files of the user's
// that sit beside it, named like the store's own, stay as they were.
class AnEraseKilledAtAnyStep : public MarkedLedgerFixture, public ::testing::WithParamInterface<int>
{
};

TEST_P(AnEraseKilledAtAnyStep, IsWholeOrUndoneAndLeavesNothingErasedBehind)
{
    writeLedger(GetParam());
    ASSERT_FALSE(HasFatalFailure());
    const QStringList before = reloaded();
    ASSERT_EQ(before.filter(QRegularExpression(u"^T"_qs)).size(), GetParam());
    const QString pristine = folderPath(QStringLiteral("pristine.store"));
    ASSERT_TRUE(QFile::copy(storePath(), pristine));
    const QByteArray ledger = fileBytes(pristine);
    const QStringList usersFiles { storePath() + u"-wal.backup"_qs, storePath() + u".bak"_qs };
    for (const QString &path : usersFiles) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(ledger), ledger.size());
    }
    const QString usersFolder = storePath() + u"-wal.unfinished-repair-Kept01"_qs;
    ASSERT_TRUE(QDir().mkpath(usersFolder));
    // Every file beside the store but the user's.
    const auto markersLeft = [&] {
        return markersBeside(storePath())
            - static_cast<int>(usersFiles.size()) * static_cast<int>(ledger.count(marker));
    };

    ASSERT_TRUE(restore(storePath(), pristine));
    const auto [lived, steps] = killedAt(storePath(), "erase", 0);
    ASSERT_EQ(lived, QProcess::NormalExit);
    ASSERT_GE(steps, 20) << "the deletion, the rebuild and the categories put back";
    std::set<std::string> outcomes;
    for (int step = 1; step <= steps; ++step) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(restore(storePath(), pristine));
        ASSERT_EQ(killedAt(storePath(), "erase", step).first, QProcess::CrashExit);
        {
            const auto store = open();
            ASSERT_TRUE(store->dataFileWarning().isEmpty()) << store->dataFileProblem().toStdString();
            if (describe(*store) == before) {
                outcomes.insert("undone");
            } else {
                outcomes.insert("whole");
                EXPECT_FALSE(store->hasTransactions());
                EXPECT_TRUE(store->accounts().isEmpty());
                EXPECT_TRUE(store->people().isEmpty());
                EXPECT_EQ(store->categories().size(), 43);
                EXPECT_TRUE(store->erasedDataLeft().isEmpty()) << store->erasedDataLeft().toStdString();
                EXPECT_EQ(markersLeft(), 0) << "once opened";
            }
        }
        for (const QString &path : usersFiles)
            EXPECT_TRUE(fileBytes(path) == ledger) << path.toStdString();
        EXPECT_TRUE(QFileInfo(usersFolder).isDir());
    }
    EXPECT_EQ(outcomes, (std::set<std::string> { "undone", "whole" }));
}

INSTANTIATE_TEST_SUITE_P(Erase, AnEraseKilledAtAnyStep, ::testing::Values(30, 3000),
    [](const auto &testCase) { return std::to_string(testCase.param) + "Transactions"; });

// A reader that arrives right after the erase has waited keeps it from rebuilding the file; the erase
// stands, and says that the file still holds what it deleted. A small ledger: its erase leaves the file
// fewer free pages than used ones.
class AfterAReaderArrivedAmidTheErase : public MarkedLedgerFixture
{
protected:
    void SetUp() override
    {
        writeLedger(30);
        ASSERT_FALSE(HasFatalFailure());
    }

    void eraseWhileTheReaderReads(ExpenseStore &store)
    {
        EXPECT_TRUE(store.clearAllData()) << store.lastSaveError().toStdString();
        ASSERT_TRUE(reader.arrived());
        EXPECT_FALSE(store.hasTransactions());
        EXPECT_EQ(store.erasedDataLeft(), u"another program is using the file"_qs);
        ASSERT_GT(markersBeside(storePath()), 0);
    }

    ReaderAfterTheWait reader { storePath() };
};

TEST_F(AfterAReaderArrivedAmidTheErase, ThatStaysPastQuitTheNextOpeningFinishesIt)
{
    auto store = open();
    eraseWhileTheReaderReads(*store);
    ASSERT_FALSE(HasFatalFailure());
    store.reset();
    reader.leave();
    ASSERT_GT(markersBeside(storePath()), 0) << "nothing could be rebuilt while the reader read";

    store = open();
    EXPECT_TRUE(store->erasedDataLeft().isEmpty()) << store->erasedDataLeft().toStdString();
    EXPECT_EQ(markersBeside(storePath()), 0) << "once opened";
    EXPECT_TRUE(store->addPerson(QStringLiteral("Cousin Bartholomew from Leipzig")));
    store.reset();
    EXPECT_EQ(markersBeside(storePath()), 0) << "after a save and a quit";
}

struct WhileRunningCase {
    const char *name;
    // Whether a save is made once the reader is done, or nothing is done in the app.
    bool save;
};

class AfterAReaderArrivedAmidTheEraseLeaves : public AfterAReaderArrivedAmidTheErase,
                                              public ::testing::WithParamInterface<WhileRunningCase>
{
};

TEST_P(AfterAReaderArrivedAmidTheEraseLeaves, TheAppFinishesItWhileItRuns)
{
    const auto store = open();
    QSignalSpy removed(store.get(), &ExpenseStore::erasedDataLeftChanged);
    eraseWhileTheReaderReads(*store);
    ASSERT_FALSE(HasFatalFailure());
    reader.finish();
    if (GetParam().save) {
        EXPECT_TRUE(store->addPerson(QStringLiteral("Cousin Bartholomew from Leipzig")));
        EXPECT_EQ(removed.size(), 1);
    } else {
        EXPECT_TRUE(removed.wait(patientMs));
    }
    EXPECT_TRUE(store->erasedDataLeft().isEmpty()) << store->erasedDataLeft().toStdString();
    EXPECT_EQ(markersBeside(storePath()), 0);
    EXPECT_EQ(namesOf(store->people()).size(), GetParam().save ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Erase, AfterAReaderArrivedAmidTheEraseLeaves,
    ::testing::Values(WhileRunningCase { "ASaveIsMade", true }, WhileRunningCase { "NothingIsDone", false }),
    [](const auto &testCase) { return std::string(testCase.param.name); });

// However long the store would wait for a lock, the erase does not wait for a reader that arrived once it had
// waited: it returns while the reader still reads, saying so, and finishes once the reader is done. The
// reader is done by itself after a while in any case, so an erase that waited for it would go on and finish
// first.
TEST_F(AfterAReaderArrivedAmidTheErase, ReturnsWhileTheReaderReadsAndFinishesOnceItIsDone)
{
    ExpenseStore::Options patient = options();
    patient.lockTimeout = std::chrono::milliseconds(2 * patientMs);
    const auto store = openAsTheAppDoes(patient);
    QSignalSpy changed(store.get(), &ExpenseStore::erasedDataLeftChanged);
    std::promise<void> returned;
    auto done = std::async(std::launch::async, [&, erased = returned.get_future()] {
        const bool returnedFirst
            = erased.wait_for(std::chrono::milliseconds(patientMs)) == std::future_status::ready;
        reader.finish();
        return returnedFirst;
    });

    EXPECT_TRUE(store->clearAllData()) << store->lastSaveError().toStdString();
    returned.set_value();
    EXPECT_TRUE(done.get()) << "the erase returned only once the reader was done";
    EXPECT_TRUE(reader.arrived());
    EXPECT_FALSE(store->hasTransactions());
    EXPECT_EQ(store->erasedDataLeft(), u"another program is using the file"_qs);
    EXPECT_TRUE(store->erasedDataHeldByAnotherProgram());

    EXPECT_TRUE(QTest::qWaitFor([&] { return markersBeside(storePath()) == 0; }, patientMs))
        << markersBeside(storePath()) << " markers are left once the reader is done";
    EXPECT_TRUE(store->erasedDataLeft().isEmpty()) << store->erasedDataLeft().toStdString();
    EXPECT_EQ(changed.size(), 1);
}

// A repair of the journal that was killed before its copy took the journal's place left the copy, with the
// ledger's texts in it, under a name only a repair gives: an erase takes it too. A copy the user made stays.
TEST_F(EraseFixture, TakesTheCopyOfTheJournalAKilledRepairLeftAndKeepsTheUsers)
{
    auto store = open();
    const QByteArray ledger = fileBytes(storePath());
    ASSERT_GT(ledger.count(marker), 0);
    // Whole, and given the store's mode, as the repair leaves it right before it takes the journal's place.
    const QString copy = storePath() + u"-wal.unfinished-repair-q8ZtK2"_qs;
    const QString backup = storePath() + u"-wal.backup"_qs;
    for (const QString &path : { copy, backup }) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(ledger), ledger.size());
    }
    ASSERT_TRUE(QFile::setPermissions(copy, QFile::permissions(storePath())));
    ASSERT_TRUE(QFile::setPermissions(backup, QFile::ReadOwner | QFile::WriteOwner));

    EXPECT_TRUE(store->clearAllData()) << store->lastSaveError().toStdString();
    EXPECT_TRUE(store->erasedDataLeft().isEmpty()) << store->erasedDataLeft().toStdString();
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_TRUE(fileBytes(backup) == ledger) << "the user's own copy stays";
    store.reset();
    for (const char *suffix : { "", "-wal", "-shm" })
        EXPECT_EQ(fileBytes(storePath() + QLatin1String(suffix)).count(marker), 0) << suffix;
}

// In a folder people share (sticky, every user's files side by side), a file named like a repair's copy that
// belongs to another user may not be removed. The store is rebuilt all the same, and each is said for itself.
TEST_F(EraseFixture, ACopyThatMayNotBeRemovedKeepsNothingFromBeingRebuilt)
{
    constexpr uid_t folderOwner = 65534;
    constexpr uid_t copyOwner = 65533;
    const QString shared = folderPath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(shared));
    ExpenseStore::Options inShared = options();
    inShared.storeURL = shared + u"/Pennyloft.store"_qs;
    const QString path = *inShared.storeURL;
    ASSERT_TRUE(QFile::copy(ledgerFile(), path));
    const QString copy = path + u"-wal.unfinished-repair-Xq7Lm2"_qs;
    {
        QFile file(copy);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_GT(file.write(fileBytes(ledgerFile())), 0);
    }
    if (::chown(QFile::encodeName(copy).constData(), copyOwner, copyOwner) != 0
        || ::chown(QFile::encodeName(shared).constData(), folderOwner, folderOwner) != 0)
        GTEST_SKIP() << "files of other users need the right to give files away";
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    const PermissionsApply asAnyUser;
    if (!asAnyUser.holds())
        GTEST_SKIP() << "root's power over file modes could not be set aside here";

    const auto store = std::make_unique<ExpenseStore>(inShared);
    ASSERT_EQ(store->transactions().size(), 303);
    EXPECT_TRUE(store->clearAllData()) << store->lastSaveError().toStdString();
    EXPECT_TRUE(store->erasedDataLeft().isEmpty()) << store->erasedDataLeft().toStdString();
    EXPECT_TRUE(store->erasedCopyLeft().startsWith(copy + u" can't be removed: "_qs))
        << store->erasedCopyLeft().toStdString();
    EXPECT_EQ(markersInTheStore(path), 0) << "the store is rebuilt without what was erased";
    EXPECT_TRUE(QFileInfo::exists(copy));
    EXPECT_FALSE(store->hasTransactions());
    EXPECT_EQ(store->categories().size(), 43);
}

// Something another program made under the name an erase records its rebuild with: "Erase all" could not
// record it, whatever it tried, until the opening cleared the name. Rows kept there stay under another name.
struct ForeignCase {
    const char *name;
    const char *sql;
    // Where rows of its own are afterwards, or none.
    const char *keptIn;
};

class ANameTakenByAnotherProgram : public EraseFixture, public ::testing::WithParamInterface<ForeignCase>
{
};

testing::AssertionResult takeTheName(const QString &path, const ForeignCase &foreign)
{
    QString error;
    SQLiteDatabase other = SQLiteDatabase::open(path, SQLiteDatabase::Mode::readWrite, &error);
    if (!other.exec(foreign.sql, &error))
        return testing::AssertionFailure() << error.toStdString();
    return testing::AssertionSuccess();
}

// The rows the other program kept under the name are in the file, under the name they were given.
void expectTheRowsKept(const QString &path, const ForeignCase &foreign)
{
    if (!foreign.keptIn)
        return;
    QString error;
    SQLiteDatabase file = SQLiteDatabase::open(path, SQLiteDatabase::Mode::readOnly, &error);
    EXPECT_EQ(
        file.queryText(
            QByteArray("SELECT group_concat(note, '|') FROM ").append(foreign.keptIn).constData(), &error),
        u"Exported by the budgeting script of Margarethe von Hohenstein-Albrecht|2"_qs)
        << error.toStdString();
}

TEST_P(ANameTakenByAnotherProgram, IsClearedByTheOpeningSoThatEraseAllWorks)
{
    const QStringList before = reloaded();
    ASSERT_TRUE(takeTheName(storePath(), GetParam()));
    const auto store = open();
    EXPECT_EQ(describe(*store), before) << "nothing of the ledger is lost";
    EXPECT_TRUE(store->clearAllData()) << store->lastSaveError().toStdString();
    EXPECT_TRUE(store->erasedDataLeft().isEmpty()) << store->erasedDataLeft().toStdString();
    EXPECT_EQ(markersBeside(storePath()), 0);
    EXPECT_FALSE(store->hasTransactions());

    expectTheRowsKept(storePath(), GetParam());
    QString error;
    SQLiteDatabase file = SQLiteDatabase::open(storePath(), SQLiteDatabase::Mode::readOnly, &error);
    EXPECT_EQ(file.queryText(
                  "SELECT count(*) FROM sqlite_master WHERE name = 'UnfinishedErase' COLLATE NOCASE", &error),
        u"0"_qs);
}

// Killed at any step of the opening that clears the name, the next opening finds the ledger and what the
// other program kept there as they were, clears the name, and "Erase all" works.
class AnOpeningThatClearsTheName : public MarkedLedgerFixture,
                                   public ::testing::WithParamInterface<ForeignCase>
{
};

TEST_P(AnOpeningThatClearsTheName, KilledAtAnyStepLosesNothing)
{
    writeLedger(30);
    ASSERT_FALSE(HasFatalFailure());
    const QStringList before = reloaded();
    ASSERT_TRUE(takeTheName(storePath(), GetParam()));
    const QString pristine = folderPath(QStringLiteral("pristine.store"));
    ASSERT_TRUE(QFile::copy(storePath(), pristine));
    const auto [lived, steps] = killedAt(storePath(), "open", 0);
    ASSERT_EQ(lived, QProcess::NormalExit);
    ASSERT_GE(steps, 4);
    for (int step = 1; step <= steps; ++step) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(restore(storePath(), pristine));
        ASSERT_EQ(killedAt(storePath(), "open", step).first, QProcess::CrashExit);
        const auto store = open();
        EXPECT_EQ(describe(*store), before);
        expectTheRowsKept(storePath(), GetParam());
        EXPECT_TRUE(store->clearAllData()) << store->lastSaveError().toStdString();
        EXPECT_EQ(markersBeside(storePath()), 0);
    }
}

const ForeignCase foreignCases[] = {
    ForeignCase { "ATableWithOtherColumnsAndNoRows",
        "CREATE TABLE UnfinishedErase (note TEXT NOT NULL, made INTEGER)", nullptr },
    ForeignCase { "AView", "CREATE VIEW UnfinishedErase AS SELECT name FROM TransactionRecord", nullptr },
    ForeignCase { "AnIndex", "CREATE INDEX UnfinishedErase ON TransactionRecord (name, note)", nullptr },
    ForeignCase { "ATableWithRowsUnderTheNameInSmallLetters",
        "CREATE TABLE unfinishederase (note TEXT NOT NULL, made INTEGER); "
        "INSERT INTO unfinishederase VALUES ('Exported by the budgeting script of Margarethe von "
        "Hohenstein-Albrecht', 1), ('2', 2)",
        "UnfinishedEraseKept" },
};

INSTANTIATE_TEST_SUITE_P(Erase, ANameTakenByAnotherProgram, ::testing::ValuesIn(foreignCases),
    [](const auto &testCase) { return std::string(testCase.param.name); });
INSTANTIATE_TEST_SUITE_P(Erase, AnOpeningThatClearsTheName, ::testing::ValuesIn(foreignCases),
    [](const auto &testCase) { return std::string(testCase.param.name); });

// A file system of its own, small enough to be filled, mounted while it lives.
class SmallDisk
{
public:
    explicit SmallDisk(const QString &path)
        : m_path(path)
    {
        QDir().mkpath(path);
        m_mounted = ::mount("tmpfs", path.toLocal8Bit().constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                        "size=2m,mode=0700")
            == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(m_path.toLocal8Bit().constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }
    QString filePath(const QString &name) const { return m_path + u'/' + name; }

    // Fills it with a file of its own until `bytes` are left free.
    testing::AssertionResult leaveFree(qint64 bytes)
    {
        struct statvfs disk {
        };
        if (::statvfs(m_path.toLocal8Bit().constData(), &disk) != 0)
            return testing::AssertionFailure() << "statvfs failed";
        const qint64 available = static_cast<qint64>(disk.f_bavail) * static_cast<qint64>(disk.f_frsize);
        QFile filler(fillerPath());
        if (available < bytes || !filler.open(QIODevice::WriteOnly)
            || filler.write(QByteArray(available - bytes, '\0')) != available - bytes)
            return testing::AssertionFailure() << "could not leave " << bytes << " bytes of " << available;
        return testing::AssertionSuccess();
    }
    void makeRoom() { QFile::remove(fillerPath()); }
    void empty()
    {
        for (const QString &name : QDir(m_path).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(filePath(name));
    }

private:
    QString fillerPath() const { return filePath(QStringLiteral("filler")); }

    QString m_path;
    bool m_mounted = false;
};

struct DiskCase {
    const char *name;
    // Whether room is made on the disk before the store closes, or only before it is opened again.
    bool roomBeforeClosing;
};

class OnANearlyFullDisk : public EraseFixture, public ::testing::WithParamInterface<DiskCase>
{
};

// From no room at all to enough, a page at a time, the erase meets every step it can fail at: the deletion
// itself, the rebuilding of the file without what was deleted, putting back the default categories.
TEST_P(OnANearlyFullDisk, ErasesNothingOrLeavesNothingOnceRoomIsMade)
{
    SmallDisk disk(folderPath(QStringLiteral("disk")));
    if (!disk.mounted())
        GTEST_SKIP() << "a small file system of its own needs the right to mount one";
    ExpenseStore::Options onDisk = options();
    onDisk.storeURL = disk.filePath(QStringLiteral("Pennyloft.store"));
    const QString path = *onDisk.storeURL;
    std::set<std::string> outcomes;
    for (qint64 free = 0; free <= 160 * 1024; free += 4096) {
        SCOPED_TRACE(free);
        disk.empty();
        ASSERT_TRUE(QFile::copy(ledgerFile(), path));
        auto store = std::make_unique<ExpenseStore>(onDisk);
        const QStringList before = describe(*store);
        ASSERT_EQ(store->transactions().size(), 303);
        ASSERT_TRUE(disk.leaveFree(free));

        if (!store->clearAllData() && store->hasTransactions()) {
            outcomes.insert("nothing erased");
            EXPECT_FALSE(store->lastSaveError().isEmpty());
            EXPECT_EQ(describe(*store), before);
            disk.makeRoom();
            store.reset();
            EXPECT_EQ(describe(ExpenseStore(onDisk)), before);
            continue;
        }
        EXPECT_FALSE(store->hasTransactions());
        EXPECT_TRUE(store->accounts().isEmpty());
        const bool left = !store->erasedDataLeft().isEmpty();
        if (left)
            outcomes.insert("erased, said to be still in the file");
        else
            outcomes.insert("erased");
        if (!left) {
            EXPECT_EQ(markersBeside(path), 0) << "said to be done";
        }
        if (GetParam().roomBeforeClosing)
            disk.makeRoom();
        store.reset();
        if (GetParam().roomBeforeClosing || !left) {
            EXPECT_EQ(markersBeside(path), 0) << "once closed";
        }
        disk.makeRoom();
        store = std::make_unique<ExpenseStore>(onDisk);
        EXPECT_EQ(markersBeside(path), 0) << "once opened again";
        EXPECT_FALSE(store->hasTransactions());
        EXPECT_EQ(store->categories().size(), 43);
        EXPECT_TRUE(store->erasedDataLeft().isEmpty());
    }
    EXPECT_TRUE(outcomes.count("nothing erased") && outcomes.count("erased"))
        << "the steps went from one to the other";
}

INSTANTIATE_TEST_SUITE_P(Erase, OnANearlyFullDisk,
    ::testing::Values(
        DiskCase { "RoomMadeBeforeItCloses", true }, DiskCase { "RoomMadeOnlyBeforeItOpens", false }),
    [](const auto &testCase) { return std::string(testCase.param.name); });

} // namespace
