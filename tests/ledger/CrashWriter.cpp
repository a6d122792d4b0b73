#include "ExpenseStore.h"

#include <QCoreApplication>

#include <sqlite3.h>

#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

// The step to be killed at; steps are counted from the first statement whose text holds `countFrom` (for an
// upgrade, the first that reshapes a table), each statement's start and its end.
int killAt = 0;
int steps = 0;
const char *countFrom = "ALTER TABLE";
// Killed instead as an erase of everything starts to rebuild the file.
bool killAtRebuild = false;

int onStatement(unsigned event, void *, void *statement, void *)
{
    const char *sql = sqlite3_sql(static_cast<sqlite3_stmt *>(statement));
    if (killAtRebuild) {
        if (event == SQLITE_TRACE_STMT && sql && std::strncmp(sql, "VACUUM", 6) == 0)
            std::raise(SIGKILL);
        return 0;
    }
    if (steps == 0 && (event != SQLITE_TRACE_STMT || !sql || !std::strstr(sql, countFrom)))
        return 0;
    if (++steps == killAt)
        std::raise(SIGKILL);
    return 0;
}

int watchStatements(sqlite3 *db, char **, const sqlite3_api_routines *)
{
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE, &onStatement, nullptr);
    return SQLITE_OK;
}

} // namespace

// Adds transactions to the store file named on the command line until it is killed, printing the number of
// each one whose save has returned. Given a step as well, it only opens the file, which brings one of an
// older schema up to this one, kills itself at that step of the upgrade, and prints how many steps there were
// when it lived through them all. Given "erase", it erases everything and kills itself as the erase starts
// to rebuild the file, as a crash or a power cut there would stop it; given "erase" and a step, it kills
// itself at that step of the erase, counted from its first statement, and given "open" and a step, at that
// step of the opening, counted from its first look for the name an erase records its rebuild under; each
// prints how many steps there were when it lived through them all.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QString mode = arguments.value(2);
    const bool erase = mode == QStringLiteral("erase");
    if (arguments.size() > 2) {
        killAtRebuild = erase && arguments.size() == 3;
        if (erase)
            countFrom = "PRAGMA foreign_keys = OFF";
        else if (mode == QStringLiteral("open"))
            countFrom = "UnfinishedErase";
        killAt = arguments.value(arguments.size() > 3 ? 3 : 2).toInt();
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&watchStatements));
    }
    ExpenseStore::Options options;
    options.storeURL = arguments.value(1);
    options.calendar = Calendar(QTimeZone::utc());
    if (arguments.size() > 2) {
        {
            ExpenseStore store(options);
            if (!store.dataFileWarning().isEmpty())
                return 1;
            if (erase && !store.clearAllData())
                return 4;
        }
        if (killAtRebuild)
            return 3;
        std::printf("%d\n", steps);
        return 0;
    }
    ExpenseStore store(options);
    if (!store.dataFileWarning().isEmpty())
        return 1;
    const int first = static_cast<int>(store.transactions().size());
    for (int i = first;; ++i) {
        if (!store.addTransaction(QStringLiteral("T%1").arg(i), i, TransactionKind::expense, {},
                QDateTime::currentDateTimeUtc(), nullptr, nullptr, nullptr, nullptr))
            return 2;
        std::printf("%d\n", i);
        std::fflush(stdout);
    }
}
