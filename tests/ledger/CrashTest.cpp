/*
 * Runs a separate writer process on the fixture's store file, lets it be killed with no chance to
 * clean up, then reopens the file here and compares what it holds with what must have survived.
 * Both tests first check the file over a plain read-only connection, because opening it as a store
 * may already change it. The writer reports back through its standard output: numbers of saved
 * transactions in one test, a count of steps in the other.
 */
#include "QtPrinters.h"
#include "StoreFixture.h"
#include "StoreSchema.h"

#include <QProcess>
#include <QSet>

namespace {

// Killing a writer at any moment loses nothing whose save had returned, and leaves a sound file.
TEST_F(StoreFixture, AWriterKilledMidWayLosesNoSavedTransaction)
{
    // Carried over from round to round, since the writer starts numbering at the count of
    // transactions already stored.
    int acknowledged = -1;
    for (const int killAfter : { 40, 90, 150 }) {
        QProcess writer;
        writer.start(QStringLiteral(LEDGER_CRASH_WRITER), { storePath() });
        ASSERT_TRUE(writer.waitForStarted());
        while (acknowledged < killAfter && writer.state() == QProcess::Running) {
            // Ten seconds without output end the wait; a count that is still too low then fails
            // the assertion below, which prints the writer's errors.
            if (!writer.canReadLine() && !writer.waitForReadyRead(10000))
                break;
            while (writer.canReadLine())
                acknowledged = writer.readLine().trimmed().toInt();
        }
        writer.kill();
        writer.waitForFinished();
        // Lines written before the kill were acknowledged saves too.
        for (const QByteArray &line : writer.readAllStandardOutput().split('\n')) {
            if (!line.trimmed().isEmpty())
                acknowledged = line.trimmed().toInt();
        }
        ASSERT_GE(acknowledged, killAfter) << writer.readAllStandardError().toStdString();

        {
            QString error;
            SQLiteDatabase reader = SQLiteDatabase::open(storePath(), SQLiteDatabase::Mode::readOnly, &error);
            EXPECT_EQ(reader.queryText("PRAGMA integrity_check", &error), QStringLiteral("ok"));
        }
        const auto store = open();
        ASSERT_TRUE(store->dataFileWarning().isEmpty());
        const QStringList stored = names(store->transactions());
        const QSet<QString> found(stored.begin(), stored.end());
        // A save may have finished without its number being read, so extra transactions are fine
        // and only missing ones fail.
        for (int i = 0; i <= acknowledged; ++i)
            ASSERT_TRUE(found.contains(QStringLiteral("T%1").arg(i))) << i;
    }
}

// A file of the second schema whose upgrade is killed at any step (the start or the end of each of its
// statements) is left sound, at the one schema or the other, and opens with its budgets' figures as they
// were.
TEST_F(StoreFixture, AnUpgradeKilledAtAnyStepKeepsTheBudgetsFigures)
{
    writeSecondSchemaLedger();
    const QString pristine = folderPath(QStringLiteral("second-schema.store"));
    // Copied before the first open, since opening upgrades the file in place.
    ASSERT_TRUE(QFile::copy(storePath(), pristine));
    QStringList figures;
    {
        const auto store = open();
        figures = budgetFigures(*store);
    }
    const auto run = [this](int killAt) {
        QProcess killer;
        killer.start(QStringLiteral(LEDGER_CRASH_WRITER), { storePath(), QString::number(killAt) });
        EXPECT_TRUE(killer.waitForFinished(120000));
        return std::pair { killer.exitStatus(), killer.readAllStandardOutput().trimmed().toInt() };
    };
    // QFile::copy does not overwrite, so the old file has to go first, and a log left by a killed
    // run must not end up beside the fresh copy.
    const auto restore = [&] {
        for (const char *suffix : { "", "-wal", "-shm" })
            QFile::remove(storePath() + QLatin1String(suffix));
        ASSERT_TRUE(QFile::copy(pristine, storePath()));
    };
    restore();
    // The writer raises its counter to 1 before comparing, so step 0 never matches: this run lives
    // and reports how many steps there are. Three statements with a start and an end each give the
    // 6 below.
    const auto [lived, steps] = run(0);
    ASSERT_EQ(lived, QProcess::NormalExit);
    ASSERT_GE(steps, 6) << "two columns added and the version stamped";
    QSet<QString> versionsLeft;
    for (int killAt = 1; killAt <= steps; ++killAt) {
        restore();
        EXPECT_EQ(run(killAt).first, QProcess::CrashExit) << killAt;
        {
            QString error;
            SQLiteDatabase reader = SQLiteDatabase::open(storePath(), SQLiteDatabase::Mode::readOnly, &error);
            EXPECT_EQ(reader.queryText("PRAGMA integrity_check", &error), QStringLiteral("ok")) << killAt;
            // Read before the store opens and upgrades the file. A failed query puts its error
            // text in the set, which breaks the comparison at the end.
            versionsLeft.insert(reader.queryText("PRAGMA user_version", &error).value_or(error));
        }
        const auto store = open();
        ASSERT_TRUE(store->dataFileWarning().isEmpty()) << killAt << store->dataFileProblem().toStdString();
        EXPECT_EQ(budgetFigures(*store), figures) << killAt;
    }
    // Both versions must turn up, which shows that the kills fell before and after the upgrade
    // took hold.
    EXPECT_EQ(versionsLeft, (QSet<QString> { QStringLiteral("2"), QString::number(StoreSchema::version) }));
}

} // namespace
