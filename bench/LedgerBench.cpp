#include "BenchFigures.h"
#include "ExpenseStore.h"
#include "LedgerGenerator.h"
#include "TransactionRecord.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>

// The store over a generated ledger of 100,000 transactions, ten years, 10 accounts, 60 categories,
// 10 people, 20 rules and 20 budgets. Prints each figure beside its target.
namespace {

using namespace BenchFigures;

const LedgerShape shape;

struct Ledger {
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("ledger.store"));
};

Ledger &ledger()
{
    static Ledger instance;
    return instance;
}

QString copyOfLedger(const QString &name)
{
    const QString path = ledger().folder.filePath(name);
    QFile::remove(path);
    QFile::copy(ledger().path, path);
    return path;
}

ExpenseStore::Options optionsFor(const QString &path)
{
    ExpenseStore::Options options;
    options.storeURL = path;
    options.now = shape.end;
    options.calendar = Calendar(QTimeZone::utc());
    options.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    return options;
}

double residentMegabytes()
{
    long pages = 0;
    long resident = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Every row and column of the six tables, read as the store reads them, without making records.
void BM_BareScan(benchmark::State &state)
{
    const QByteArray path = ledger().path.toUtf8();
    qint64 checksum = 0;
    timeEach(state, "scan", [&] {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        for (const char *table : { "CategoryRecord", "AccountRecord", "PersonRecord", "RecurringRule",
                 "BudgetRecord", "TransactionRecord" }) {
            sqlite3_stmt *rows = nullptr;
            const QByteArray sql = QByteArray("SELECT * FROM ") + table + " ORDER BY id";
            sqlite3_prepare_v2(db, sql.constData(), -1, &rows, nullptr);
            while (sqlite3_step(rows) == SQLITE_ROW) {
                for (int column = 0; column < sqlite3_column_count(rows); ++column) {
                    if (sqlite3_column_type(rows, column) == SQLITE_INTEGER)
                        checksum += sqlite3_column_int64(rows, column);
                    else if (sqlite3_column_type(rows, column) == SQLITE_TEXT)
                        checksum += sqlite3_column_bytes(rows, column) + *sqlite3_column_text(rows, column);
                }
            }
            sqlite3_finalize(rows);
        }
        sqlite3_close(db);
    });
    benchmark::DoNotOptimize(checksum);
}
BENCHMARK(BM_BareScan)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_OpenStore(benchmark::State &state)
{
    const QString path = copyOfLedger(QStringLiteral("open.store"));
    std::vector<double> times;
    std::unique_ptr<ExpenseStore> store;
    for (auto _ : state) {
        store.reset();
        QElapsedTimer timer;
        timer.start();
        store = std::make_unique<ExpenseStore>(optionsFor(path));
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1e3);
        times.push_back(ms);
    }
    figures()["open"] = median(times);
    state.counters["median_ms"] = figures()["open"];
    QElapsedTimer timer;
    timer.start();
    benchmark::DoNotOptimize(store->search(QStringLiteral("coffee"), {}, nullptr, {}, {}, {}));
    figures()["firstSearch"] = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    state.counters["transactions"] = static_cast<double>(store->transactions().size());
}
BENCHMARK(BM_OpenStore)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

ExpenseStore &reader()
{
    static ExpenseStore store(optionsFor(copyOfLedger(QStringLiteral("read.store"))));
    return store;
}

void BM_TransactionsOnDay(benchmark::State &state)
{
    const QDateTime day = shape.end.addMonths(-61).addDays(3);
    timeEach(state, "day", [&] { benchmark::DoNotOptimize(reader().transactionsOn(day)); });
}
BENCHMARK(BM_TransactionsOnDay)->UseManualTime()->Iterations(1000)->Unit(benchmark::kMicrosecond);

void BM_TransactionsInMonth(benchmark::State &state)
{
    const QDateTime month = shape.end.addMonths(-61).addDays(3);
    timeEach(state, "month", [&] { benchmark::DoNotOptimize(reader().transactionsInMonth(month)); });
    state.counters["found"] = static_cast<double>(reader().transactionsInMonth(month).size());
}
BENCHMARK(BM_TransactionsInMonth)->UseManualTime()->Iterations(1000)->Unit(benchmark::kMicrosecond);

void BM_Search(benchmark::State &state, const char *word)
{
    const QString query = QString::fromUtf8(word);
    reader().search(query, {}, nullptr, {}, {}, {});
    timeEach(state, word[0] == 'c' ? "search" : "searchRare",
        [&] { benchmark::DoNotOptimize(reader().search(query, {}, nullptr, {}, {}, {})); });
    state.counters["found"] = static_cast<double>(reader().search(query, {}, nullptr, {}, {}, {}).size());
}
BENCHMARK_CAPTURE(BM_Search, common, "coffee")
    ->UseManualTime()
    ->Iterations(50)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, rare, "smørrebrød")
    ->UseManualTime()
    ->Iterations(50)
    ->Unit(benchmark::kMillisecond);

ExpenseStore &writer()
{
    static ExpenseStore store(optionsFor(copyOfLedger(QStringLiteral("write.store"))));
    return store;
}

std::mt19937 &random()
{
    static std::mt19937 generator(7);
    return generator;
}

QDateTime randomMoment()
{
    const qint64 end = shape.end.toMSecsSinceEpoch();
    const qint64 start = shape.end.addYears(-shape.years).toMSecsSinceEpoch();
    return QDateTime::fromMSecsSinceEpoch(
        std::uniform_int_distribution<qint64>(start, end)(random()), Qt::UTC);
}

TransactionRecord *randomTransaction()
{
    const auto &all = writer().transactions();
    return all[std::uniform_int_distribution<qsizetype>(0, all.size() - 1)(random())];
}

void BM_AddTransaction(benchmark::State &state)
{
    timeEach(state, "add", [&] {
        writer().addTransaction(QStringLiteral("Coffee beans"), 12, TransactionKind::expense, {},
            randomMoment(), nullptr, writer().accounts().first(), nullptr, nullptr);
    });
}
BENCHMARK(BM_AddTransaction)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

void BM_ChangeTransaction(benchmark::State &state)
{
    timeEach(state, "change", [&] {
        TransactionRecord *transaction = randomTransaction();
        transaction->setDate(randomMoment());
        transaction->setName(QStringLiteral("Changed"));
        writer().persistChanges();
    });
}
BENCHMARK(BM_ChangeTransaction)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

void BM_DeleteTransaction(benchmark::State &state)
{
    timeEach(state, "delete", [&] { writer().remove(randomTransaction()); });
}
BENCHMARK(BM_DeleteTransaction)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

// Prints how many megabytes opening the store at `path` added to the resident set, and how many once a search
// has folded every transaction's text.
int measureResidentMemory(const QString &path)
{
    const double before = residentMegabytes();
    ExpenseStore store(optionsFor(path));
    const double loaded = residentMegabytes() - before;
    store.search(QStringLiteral("coffee"), {}, nullptr, {}, {}, {});
    std::printf("%.1f %.1f\n", loaded, residentMegabytes() - before);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().value(1) == QStringLiteral("--resident-memory"))
        return measureResidentMemory(app.arguments().value(2));
    benchmark::Initialize(&argc, argv);

    QElapsedTimer timer;
    timer.start();
    QString error;
    if (!LedgerGenerator::write(ledger().path, shape, &error)) {
        std::fprintf(stderr, "Could not generate the ledger: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("Generated %d transactions in %.0f ms (%.1f MB file)\n", shape.transactions,
        static_cast<double>(timer.elapsed()), static_cast<double>(QFile(ledger().path).size()) / 1e6);

    // Memory is measured in a fresh process, whose heap nothing else has grown yet.
    QProcess measurement;
    measurement.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--resident-memory"), copyOfLedger(QStringLiteral("memory.store")) });
    measurement.waitForFinished(-1);
    const QList<QByteArray> megabytes = measurement.readAllStandardOutput().trimmed().split(' ');
    const double loaded = megabytes.value(0).toDouble();
    const double searched = megabytes.value(1).toDouble();

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    auto &f = figures();
    std::printf("\nLedger of %d transactions, medians:\n", shape.transactions);
    std::printf("  %-46s %9.3f ms\n", "bare SQLite scan of the same rows", f["scan"]);
    report("open until the lists are ready", f["open"], 300, "ms");
    report("open, as a multiple of the bare scan", f["open"] / f["scan"], 3, "x");
    report("add one transaction, saved, lists up to date", f["add"], 5, "ms");
    report("change one transaction (date and name)", f["change"], 5, "ms");
    report("delete one transaction", f["delete"], 5, "ms");
    report("the day's transactions", f["day"], 1, "ms");
    report("the month's transactions", f["month"], 1, "ms");
    report("one-word search over everything", f["search"], 30, "ms");
    report("one-word search, rare word with diacritics", f["searchRare"], 30, "ms");
    report("first search after opening", f["firstSearch"], 30, "ms");
    report("resident memory added by the loaded ledger", loaded, 60, "MB");
    report("... and after the first search", searched, 60, "MB");
    return 0;
}
