#include "StoreFixture.h"

#include <QProcess>
#include <QSet>

namespace {

// Killing a writer at any moment loses nothing whose save had returned, and leaves a sound file.
TEST_F(StoreFixture, AWriterKilledMidWayLosesNoSavedTransaction)
{
    int acknowledged = -1;
    for (const int killAfter : { 40, 90, 150 }) {
        QProcess writer;
        writer.start(QStringLiteral(LEDGER_CRASH_WRITER), { storePath() });
        ASSERT_TRUE(writer.waitForStarted());
        while (acknowledged < killAfter && writer.state() == QProcess::Running) {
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
        for (int i = 0; i <= acknowledged; ++i)
            ASSERT_TRUE(found.contains(QStringLiteral("T%1").arg(i))) << i;
    }
}

} // namespace
