/*
 * Exercises the data block of the management screen: exporting the ledger as CSV, clearing the
 * displayed month and erasing everything. Deletions take two steps: an askTo call sets pending()
 * and the card's text, then confirm() carries it out and leaves the outcome in message(), or
 * cancel() drops it. For exports, exportTo is the path the file dialog answers with, and an empty
 * one means it was cancelled. Many tests put something in the way, such as a second reader,
 * refused statements or a file size limit, and then check the message against the bytes left on
 * disk.
 */
#include "DaySection.h"
#include "ManageFixture.h"
#include "Patience.h"
#include "PermissionsApply.h"
#include "ReaderAfterTheWait.h"
#include "SearchRoute.h"
#include "TransactionRecord.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class DataBlockTest : public ManageFixture
{
protected:
    // The export messages and the name filters further down repeat this file name, so they must
    // change together.
    QString exportPath() const { return m_folder.filePath(u"Pennyloft-Transactions.csv"_qs); }

    // A file that can't be opened reads as empty, so a missing journal counts as holding nothing.
    static QByteArray bytesOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// Export looks at the whole ledger, clearing only at the displayed month: an entry from January
// enables the first but not the second.
TEST_F(DataBlockTest, TheButtonsFollowWhatTheLedgerHolds)
{
    EXPECT_FALSE(data().canExport());
    EXPECT_FALSE(data().canClearMonth());
    // Only outside the displayed month (March 2024).
    add("Old", "5", TransactionKind::expense, utc(2024, 1, 10), account("Cash"));
    EXPECT_TRUE(data().canExport());
    EXPECT_FALSE(data().canClearMonth());
    add("Now", "5", TransactionKind::expense, utc(2024, 3, 10), store().accounts().first());
    EXPECT_TRUE(data().canClearMonth());
}

struct MonthCase {
    const char *name;
    int count;
    const char *detail;
    const char *outcome;
};

class ClearMonth : public DataBlockTest, public ::testing::WithParamInterface<MonthCase>
{
};

TEST_P(ClearMonth, TheCardAndTheOutcomeCountInTheRightNumber)
{
    AccountRecord *cash = account("Cash");
    // One entry a day from March 1, so a count above 31 would not fit the month.
    for (int i = 0; i < GetParam().count; ++i)
        add("Lunch", "5", TransactionKind::expense, utc(2024, 3, 1 + i), cash);
    // April 1 is the first day past the month being cleared, so it tests the boundary; this entry
    // must be the only one left.
    TransactionRecord *april = add("Later", "5", TransactionKind::expense, utc(2024, 4, 1), cash);

    data().askToClearMonth();
    EXPECT_EQ(data().pending(), DataBlock::PendingClear::month);
    EXPECT_EQ(data().confirmationTitle(), u"Clear Mar, 2024?"_qs);
    EXPECT_EQ(data().confirmationDetail(), QString::fromUtf8(GetParam().detail));
    data().confirm();
    EXPECT_EQ(data().message(), QString::fromUtf8(GetParam().outcome));
    EXPECT_EQ(data().pending(), DataBlock::PendingClear::none);
    EXPECT_EQ(store().transactions(), QList<TransactionRecord *> { april });
}

// One and three cover the singular and the plural, in the card's "transactions" as well as in the
// outcome's "entries".
INSTANTIATE_TEST_SUITE_P(DataBlock, ClearMonth,
    ::testing::Values(
        MonthCase { "One", 1,
            "1 transaction will be deleted — including entries a recurring rule made for that month. "
            "This cannot be undone.",
            "Cleared 1 entry." },
        MonthCase { "Three", 3,
            "3 transactions will be deleted — including entries a recurring rule made for that month. "
            "This cannot be undone.",
            "Cleared 3 entries." }),
    [](const auto &testCase) { return std::string(testCase.param.name); });

TEST_F(DataBlockTest, EraseAllLeavesTheDefaultCategoriesAndNamesPeopleToo)
{
    AccountRecord *cash = account("Cash");
    person("Mom");
    add("Lunch", "5", TransactionKind::expense, utc(2024, 3, 2), cash);
    // A category of the user's own, which the return to the defaults must remove.
    store().addCategory(u"Mine"_qs, u"tag"_qs, false);

    data().askToEraseAll();
    EXPECT_EQ(data().confirmationTitle(), u"Erase everything?"_qs);
    EXPECT_EQ(data().confirmationDetail(),
        u"All transactions, recurring rules, budgets, accounts and people will be deleted, and categories "
        u"return "
        "to the defaults. This cannot be undone."_qs);
    EXPECT_EQ(data().eraseHelp(), u"Delete all transactions, rules, budgets, accounts and people"_qs);
    data().confirm();
    EXPECT_EQ(data().message(), u"All data cleared."_qs);
    // The size of the default set. With "Mine" still there, or the defaults added on top of the
    // old ones, the count would be higher.
    EXPECT_EQ(store().categories().size(), 43);
    EXPECT_TRUE(store().accounts().isEmpty());
    EXPECT_TRUE(store().people().isEmpty());
    EXPECT_FALSE(data().canExport());
    EXPECT_FALSE(data().canClearMonth());
}

// The erased transactions are freed: nothing that listed or edited one may still reach it afterwards (an
// address sanitizer build tells a read of a freed one), and a draft that edited one stays a draft whose
// record is gone, whatever takes its address next.
TEST_F(DataBlockTest, EraseAllFreesTheTransactionsOnlyOnceTheListsAndTheDraftLetGo)
{
    // Sixty lunches over twenty days make three a day: March 1 gets i = 0, 20 and 40. The account
    // is asked for inside the lambda because the erase between the two runs deletes it.
    const auto lunches = [&] {
        AccountRecord *cash = account("Cash");
        for (int i = 0; i < 60; ++i)
            add("Lunch at the corner bistro with colleagues from the office", "12.50",
                TransactionKind::expense, utc(2024, 3, 1 + i % 20), cash);
    };
    lunches();
    // Reads each listed record and its content, so a list that kept a pointer to a freed
    // transaction would touch it here. The row count is returned for the caller to compare.
    const auto readAll = [](TransactionListModel &list) {
        for (int row = 0; row < list.rowCount(); ++row) {
            EXPECT_TRUE(list.record(row)->isManaged());
            EXPECT_FALSE(list.content(row).title.isEmpty());
        }
        return list.rowCount();
    };
    // A day section that slid away still lists the 1st; the 2nd shows; the search, run on a thread of its
    // own, lists every lunch and is asked again; the editor edits one.
    store().select(utc(2024, 3, 1));
    settle();
    EXPECT_EQ(readAll(*tracker().daySection()->transactions()), 3);
    // Moving to the 2nd leaves the section of the 1st alive with its list, which the erase has to
    // reach as well.
    store().select(utc(2024, 3, 2));
    settle();
    tracker().edit(store().transactions().first());
    tracker().openSearch();
    SearchRoute &search = *tracker().searchRoute();
    // A threshold of zero sends even this small ledger to the background search.
    search.setBackgroundSearchFrom(0);
    search.setSearchText(u"bistro"_qs);
    // Both conditions are needed: not searching is also true before the search has begun, and rows
    // alone could come from a search still running.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !search.searching() && search.results()->rowCount() > 0; }, patientMs));
    EXPECT_EQ(readAll(*search.results()), 60);
    // Not waited for, so that the erase can meet a search still under way, whose late results must
    // not bring back erased records.
    search.setSearchText(u"corner bistro"_qs);

    data().askToEraseAll();
    data().confirm();
    EXPECT_EQ(data().message(), u"All data cleared."_qs);
    // Looks up the sections by type to reach those that slid away, not just the one showing.
    for (DaySection *section : tracker().findChildren<DaySection *>())
        EXPECT_EQ(readAll(*section->transactions()), 0);
    EXPECT_EQ(readAll(*search.results()), 0);
    EXPECT_EQ(tracker().draft().editingRecord(), nullptr);
    EXPECT_TRUE(tracker().draft().editedRecordIsGone());

    // New transactions may be given the addresses of the freed ones, and the draft must not take
    // one of them for its old record. The search text is still set, so the results fill up again
    // without being asked.
    lunches();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !search.searching() && search.results()->rowCount() > 0; }, patientMs));
    EXPECT_EQ(readAll(*search.results()), 60);
    EXPECT_EQ(tracker().draft().editingRecord(), nullptr);
    EXPECT_TRUE(tracker().draft().editedRecordIsGone());
}

TEST_F(DataBlockTest, CancelRemovesTheCardAndKeepsTheLastOutcomeAndTheCardsSwitch)
{
    add("Lunch", "5", TransactionKind::expense, utc(2024, 3, 2), account("Cash"));
    // Leaves an outcome behind, for the checks that asking and cancelling don't touch it.
    data().askToEraseAll();
    data().confirm();
    // The erase took the account too, so both are made anew.
    add("Lunch", "5", TransactionKind::expense, utc(2024, 3, 2), account("Cash"));
    data().askToClearMonth();
    // A second request replaces the first; one card is pending at a time, and one cancel() clears
    // it.
    data().askToEraseAll();
    EXPECT_EQ(data().pending(), DataBlock::PendingClear::everything);
    EXPECT_EQ(data().message(), u"All data cleared."_qs) << "asking leaves the last outcome";
    data().cancel();
    EXPECT_EQ(data().pending(), DataBlock::PendingClear::none);
    EXPECT_EQ(data().message(), u"All data cleared."_qs);
    EXPECT_EQ(store().transactions().size(), 1);
}

TEST_F(DataBlockTest, AStoreFailureSaysSoInsteadOfTheSuccessLine)
{
    add("Lunch", "5", TransactionKind::expense, utc(2024, 3, 2), account("Cash"));
    {
        // No table is named, and both the month's clearing and the full erase run into the
        // refusal. The single entry must survive both.
        Refusal full(storePath(), "DELETE");
        data().askToClearMonth();
        data().confirm();
        EXPECT_TRUE(data().message().startsWith(u"Couldn't save: "_qs)) << data().message().toStdString();
        data().askToEraseAll();
        data().confirm();
        EXPECT_TRUE(data().message().startsWith(u"Couldn't save: "_qs)) << data().message().toStdString();
    }
    EXPECT_EQ(store().transactions().size(), 1);
}

// Another program that starts reading the file right after the erase waited for readers keeps what was
// erased in the file: the outcome says so, and that everything is cleared once the app could remove it.
TEST_F(DataBlockTest, EraseAllSaysTheFileStillHoldsWhatAReaderKeptThereUntilItIsGone)
{
    ReaderAfterTheWait reader(storePath());
    // Long and distinctive enough to be found as raw bytes in the database files; the same text is
    // used as the transaction's name.
    const QByteArray lunch = "Lunch at the corner bistro with colleagues from the office";
    add(lunch.constData(), "12.50", TransactionKind::expense, utc(2024, 3, 2), account("Cash"));
    // Counts the name in the database and in SQLite's two companion files, as pages may sit in the
    // write-ahead log before they reach the main file.
    const auto left = [&] {
        qsizetype count = 0;
        for (const char *suffix : { "", "-wal", "-shm" })
            count += bytesOf(storePath() + QLatin1String(suffix)).count(lunch);
        return count;
    };

    data().askToEraseAll();
    data().confirm();
    // Had the reader not come in at that moment, the message below would prove nothing.
    ASSERT_TRUE(reader.arrived());
    EXPECT_EQ(data().message(),
        u"Everything was deleted, but your data file still holds it (another program is using the file). "
        u"Pennyloft removes it as soon as the other program lets go of the file, or else when it quits or "
        u"starts next."_qs);
    // The store is already empty for the app, while the bytes on disk are not yet gone; the
    // message has to tell the two apart.
    EXPECT_FALSE(store().hasTransactions());
    EXPECT_GT(left(), 0);

    // Nothing is asked of the data block after this: it must notice by itself that the file is
    // free, remove the rest and change its message.
    reader.finish();
    EXPECT_TRUE(QTest::qWaitFor([&] { return data().message() == u"All data cleared."_qs; }, patientMs))
        << data().message().toStdString();
    EXPECT_EQ(left(), 0);
}

// In a folder people share (sticky, every user's files side by side), a file named like a repair's copy of
// the journal that another user owns may not be removed. The outcome says what the store file still holds and
// what the copy does, each for itself, and what it says of the file goes once the file is rebuilt.
TEST_F(DataBlockTest, EraseAllSaysWhatTheFileAndACopyBesideItStillHoldEachForItself)
{
    ReaderAfterTheWait reader(storePath());
    const QByteArray lunch = "Lunch at the corner bistro with colleagues from the office";
    add(lunch.constData(), "12.50", TransactionKind::expense, utc(2024, 3, 2), account("Cash"));
    // The name has to begin with the store's path and the journal suffix to be taken for a
    // repair's copy.
    const QString copy = storePath() + u"-wal.unfinished-repair-Xq7Lm2"_qs;
    {
        // The block closes the file, so the bytes are written out before the copy changes owner.
        QFile file(copy);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(lunch), lunch.size());
    }
    const QByteArray folder = QFile::encodeName(m_folder.path());
    // The copy and the folder go to two different foreign owners. In a sticky folder only the
    // owner of the file, the owner of the folder or a privileged process may remove an entry, so
    // the test's process must be none of these. Giving files away needs privileges itself, hence
    // the skip.
    if (::chown(QFile::encodeName(copy).constData(), 65533, 65533) != 0
        || ::chown(folder.constData(), 65534, 65534) != 0)
        GTEST_SKIP() << "files of other users need the right to give files away";
    ASSERT_EQ(::chmod(folder.constData(), 01777), 0);
    // Comes after chown and chmod, which need the very power that is set aside here. With it still
    // in force the copy could be removed and the test would show nothing.
    const PermissionsApply asAnyUser;
    if (!asAnyUser.holds())
        GTEST_SKIP() << "root's power over file modes could not be set aside here";

    data().askToEraseAll();
    data().confirm();
    ASSERT_TRUE(reader.arrived());
    // The reason at the end is the system's wording, so only the beginning is checked and the
    // whole text is reused in the expected messages.
    const QString copyLeft = store().erasedCopyLeft();
    EXPECT_TRUE(copyLeft.startsWith(copy + u" can't be removed: "_qs)) << copyLeft.toStdString();
    EXPECT_EQ(data().message(),
        u"Everything was deleted, but your data file still holds it (another program is using the file). "
        u"Pennyloft removes it as soon as the other program lets go of the file, or else when it quits or "
        u"starts next. A copy of it also stays beside the file ("
            + copyLeft + u"); Pennyloft removes that as soon as it may.");

    reader.finish();
    // Once the reader lets go, the sentence about the data file disappears and the one about the
    // copy stays, as its owner hasn't changed.
    const QString copyOnly = u"Everything was deleted, but a copy of it stays beside your data file ("
        + copyLeft + u"). Pennyloft removes it as soon as it may.";
    EXPECT_TRUE(QTest::qWaitFor([&] { return data().message() == copyOnly; }, patientMs))
        << data().message().toStdString();
    for (const char *suffix : { "", "-wal", "-shm" })
        EXPECT_EQ(bytesOf(storePath() + QLatin1String(suffix)).count(lunch), 0) << suffix;
    // The copy is still there with its content untouched, just as the message says.
    EXPECT_TRUE(bytesOf(copy) == lunch);
}

// A file the store could not open keeps every record it holds: erasing what is shown from memory would only
// bring it all back at the next start.
TEST_F(DataBlockTest, EraseAllOverAFileThatCouldNotBeOpenedSaysNothingWasErasedFromIt)
{
    {
        QString error;
        // The file is made and closed before this test first uses store(), so the store finds it
        // in place when it opens. The user_version of 9 is the schema number that the message
        // quotes below.
        SQLiteDatabase newer
            = SQLiteDatabase::open(storePath(), SQLiteDatabase::Mode::readWriteCreate, &error);
        ASSERT_TRUE(
            newer.exec("CREATE TABLE TransactionRecord (id INTEGER PRIMARY KEY, name TEXT NOT NULL); "
                       "INSERT INTO TransactionRecord (name) VALUES ('Rent for the flat on Rosenthaler "
                       "Strasse'); PRAGMA user_version = 9",
                &error))
            << error.toStdString();
    }
    // Taken before the store is used, to show at the end that not one byte of the file changed.
    const QByteArray bytes = bytesOf(storePath());
    EXPECT_EQ(store().dataFileWarning(), u"Can't open your data file — changes won't be saved."_qs);
    // This entry lives in memory only, as the file could not be opened. The erase is refused as a
    // whole, so the entry and its account must stay too.
    add("Lunch", "5", TransactionKind::expense, utc(2024, 3, 2), account("Cash"));

    data().askToEraseAll();
    data().confirm();
    EXPECT_EQ(data().message(),
        u"Nothing was erased from your data file: it couldn't be opened (the file comes from a newer "
        u"release, "
        u"with schema 9)."_qs);
    EXPECT_EQ(data().pending(), DataBlock::PendingClear::none);
    EXPECT_EQ(store().transactions().size(), 1);
    EXPECT_EQ(store().accounts().size(), 1);
    EXPECT_TRUE(bytesOf(storePath()) == bytes);
}

TEST_F(DataBlockTest, AskingForAConfirmationScrollsToTheCardOnceAndCancellingScrollsNothing)
{
    add("Lunch", "5", TransactionKind::expense, utc(2024, 3, 2), account("Cash"));
    // The signal must not come during the call itself, so the count is still zero right after
    // asking and the test waits for it.
    QSignalSpy scrolls(&screen(), &ManagementScreen::scrollToConfirmation);
    data().askToClearMonth();
    EXPECT_EQ(scrolls.size(), 0) << "the card is laid out first";
    ASSERT_TRUE(scrolls.wait(5000));
    data().cancel();
    // Here the wait is meant to run out: cancelling sends no further signal, and the count stays
    // at one.
    EXPECT_FALSE(scrolls.wait(800));
    EXPECT_EQ(scrolls.size(), 1);
}

// The example ledger's export, byte for byte: no byte-order mark and no line feed after the last line.
TEST_F(DataBlockTest, TheExportWritesTheExampleByteForByte)
{
    // Two accounts carry a code of their own and Cash has none, so the Currency column shows both
    // kinds.
    AccountRecord *bank = account("Bank", u"EUR"_qs);
    AccountRecord *cash = account("Cash");
    AccountRecord *savings = account("Savings, joint", u"EUR"_qs);
    PersonRecord *anna = person("Anna \"Nan\"");
    CategoryRecord *food = category("Food & Dining");
    // Added from the newest to the oldest, while the export lists the oldest first. The note holds
    // a comma and a line break, and the person's name holds quotes, so each of them needs quoting.
    store().addTransaction(u"Coffee"_qs, dec("3.50"), TransactionKind::expense,
        u"oat milk, no sugar\nto go"_qs, utc(2024, 3, 16, 8), food, cash, nullptr, anna);
    // A spreadsheet would read a name beginning with an equals sign as a formula; the export puts
    // an apostrophe before it. The amount of -2 stays a plain number.
    store().addTransaction(u"=cmd"_qs, dec("-2"), TransactionKind::expense, {}, utc(2024, 3, 5), nullptr,
        cash, nullptr, nullptr);
    store().addTransaction(u"Move"_qs, dec("250.00"), TransactionKind::transfer, {}, utc(2024, 3, 2), nullptr,
        bank, savings, nullptr);
    store().addTransaction(u"Salary"_qs, dec("1250.00"), TransactionKind::income, {}, utc(2024, 3, 1),
        nullptr, bank, nullptr, nullptr);

    // No currency chosen: rows on Cash have an empty Currency cell.
    preferences().setCurrencyCode(std::nullopt);
    exportTo = exportPath();
    data().exportCSV();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(data().message(), u"Exported Pennyloft-Transactions.csv."_qs);
    // Cells with a comma, a quote or a line break are put in quotes, with inner quotes doubled.
    // Amounts lose their trailing zeros: 3.50 becomes 3.5 and 1250.00 becomes 1250. Only the
    // transfer fills the "To account" cell.
    EXPECT_EQ(bytesOf(exportPath()),
        QByteArray("Date,Type,Name,Amount,Currency,Category,Person,Account,To account,Note\n"
                   "2024-03-01,income,Salary,1250,EUR,,,Bank,,\n"
                   "2024-03-02,transfer,Move,250,EUR,,,Bank,\"Savings, joint\",\n"
                   "2024-03-05,expense,'=cmd,-2,,,,Cash,,\n"
                   "2024-03-16,expense,Coffee,3.5,,Food & Dining,\"Anna \"\"Nan\"\"\",Cash,,"
                   "\"oat milk, no sugar\nto go\""));

    // The second export overwrites the first, and the rows on Cash now show USD where the cell was
    // empty.
    preferences().setCurrencyCode(u"USD"_qs);
    data().exportCSV();
    EXPECT_TRUE(bytesOf(exportPath()).contains("2024-03-05,expense,'=cmd,-2,USD,,,Cash,,"))
        << "the chosen currency fills the cells of accounts without a code";
}

TEST_F(DataBlockTest, ACancelledDialogWritesNothingAndLeavesTheMessage)
{
    add("Lunch", "5", TransactionKind::expense, utc(2024, 3, 2), account("Cash"));
    exportTo = exportPath();
    data().exportCSV();
    // Removed so that a file written in spite of the cancelled dialog would be noticed.
    ASSERT_TRUE(QFile::remove(exportPath()));
    exportTo.clear();
    data().exportCSV();
    // The dialog did open a second time; it was the empty answer that stopped the export, and the
    // earlier message stays.
    EXPECT_EQ(dialogs, 2);
    EXPECT_FALSE(QFile::exists(exportPath()));
    EXPECT_EQ(data().message(), u"Exported Pennyloft-Transactions.csv."_qs);
}

TEST_F(DataBlockTest, AFolderThatCannotBeWrittenSaysWhyAndLeavesNoFile)
{
    add("Lunch", "5", TransactionKind::expense, utc(2024, 3, 2), account("Cash"));
    // A folder that is a file: refused whoever runs the test.
    QFile blocker(m_folder.filePath(u"blocker"_qs));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    exportTo = m_folder.filePath(u"blocker/out.csv"_qs);
    data().exportCSV();
    EXPECT_TRUE(data().message().startsWith(u"Could not write the file: "_qs))
        << data().message().toStdString();
    // Some reason from the system must follow the fixed beginning; its wording is left open.
    EXPECT_GT(data().message().size(), QStringLiteral("Could not write the file: ").size());
    EXPECT_FALSE(QFile::exists(exportTo));

    // An existing file is replaced whole or not at all.
    exportTo = exportPath();
    // Closed before the export, so the old content is on disk and not in a buffer that could be
    // written later over the new file.
    QFile existing(exportTo);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("old");
    existing.close();
    data().exportCSV();
    EXPECT_TRUE(bytesOf(exportTo).startsWith("Date,Type"));
}

TEST_F(DataBlockTest, AnExportOntoAPipeIsRefusedAndThePipeStays)
{
    add("Lunch", "5", TransactionKind::expense, utc(2024, 3, 2), account("Cash"));
    exportTo = exportPath();
    // An ordinary open for writing would block on a pipe that nobody reads, so the export has to
    // look at the kind of file first.
    ASSERT_EQ(mkfifo(QFile::encodeName(exportTo).constData(), 0600), 0);
    data().exportCSV();
    EXPECT_EQ(data().message(), u"Could not write the file: Not a regular file"_qs);
    struct stat status {
    };
    // Checks that the path is still the pipe, and was not replaced by a regular file under the
    // same name.
    ASSERT_EQ(lstat(QFile::encodeName(exportTo).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    // QDir::System is needed for a pipe to be listed at all. The one entry expected is the pipe
    // itself; a second one would be a leftover of the export.
    EXPECT_EQ(QDir(m_folder.path())
                  .entryList({ u"Pennyloft-Transactions*"_qs }, QDir::Files | QDir::System | QDir::Hidden)
                  .size(),
        1)
        << "no piece left behind";
}

// A file system that refuses the writes part way, as a full disk does: here a limit on the size of the files
// this process may write, which the kernel enforces like a full disk (the write fails, nothing is lost).
class FileSizeLimit
{
public:
    // SIGXFSZ ends the process by default, so it is ignored before the limit is set; a write past
    // the limit then fails with an error instead. Only the soft limit is lowered, because without
    // privileges a lowered hard limit could not be raised again.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_before);
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limited { bytes, m_before.rlim_max };
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    // Undone in reverse order: the limit goes first, so there is no moment when it still applies
    // while the signal is back to its earlier handling.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_signal);
    }

private:
    // The limit and the signal handling belong to the whole process, so both earlier values are
    // kept to be put back for the tests that follow.
    rlimit m_before {};
    void (*m_signal)(int) = nullptr;
};

TEST_F(DataBlockTest, AnExportTheDiskRefusesLeavesTheOldFileAndSaysWhy)
{
    add("Lunch", "5", TransactionKind::expense, utc(2024, 3, 2), account("Cash"));
    exportTo = exportPath();
    QFile existing(exportTo);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("the earlier export");
    // The old content is 18 bytes, itself over the limit used below, so it has to be written and
    // closed before that limit applies.
    existing.close();

    // Small enough to stay in a write buffer, larger than the room left.
    {
        // The header line alone is longer than 16 bytes, so the export can't fit. The inner block
        // lifts the limit before the checks and the second try.
        const FileSizeLimit limit(16);
        data().exportCSV();
    }
    EXPECT_EQ(bytesOf(exportTo), QByteArray("the earlier export"));
    // The system's text for a write past the size limit; it reaches the message only if the export
    // notices the failed write.
    EXPECT_EQ(data().message(), u"Could not write the file: File too large"_qs);
    // The one file expected is the old export. The new content must not have touched it, nor left
    // an unfinished file with a similar name beside it.
    EXPECT_EQ(
        QDir(m_folder.path()).entryList({ u"Pennyloft-Transactions*"_qs }, QDir::Files | QDir::Hidden).size(),
        1)
        << "no piece left behind";

    data().exportCSV();
    EXPECT_TRUE(bytesOf(exportTo).startsWith("Date,Type")) << "trying again with room writes the file";
    EXPECT_EQ(data().message(), u"Exported Pennyloft-Transactions.csv."_qs);
}

} // namespace
