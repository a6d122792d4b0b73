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

// The store over a generated ledger (100,000 transactions unless `--transactions N` says otherwise; ten
// years, 10 accounts, 60 categories, 10 people, 20 rules and 20 budgets). Opening is measured in fresh
// processes, as at every start of the app: each opens the store once, with no heap or cache left warm by
// anything before. Prints each figure beside its target.
namespace {

using namespace BenchFigures;

LedgerShape shape;
constexpr int freshRuns = 7;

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

double elapsedMs(const QElapsedTimer &timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// In a fresh process: every row and column of the six tables, read as the store reads them, without making
// records. Prints the milliseconds.
int bareScan(const QString &path)
{
    const QByteArray file = path.toUtf8();
    qint64 checksum = 0;
    QElapsedTimer timer;
    timer.start();
    sqlite3 *db = nullptr;
    // Opened as the store opens its files: one connection, used by one thread at a time.
    sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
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
    benchmark::DoNotOptimize(checksum);
    std::printf("%.3f\n", elapsedMs(timer));
    return 0;
}

// In a fresh process: opens the store as the app does at start-up, then searches once. Prints the open's
// milliseconds, the megabytes it added to the resident set, the first search's milliseconds and the megabytes
// added after it.
int openOnce(const QString &path)
{
    const double before = residentMegabytes();
    QElapsedTimer timer;
    timer.start();
    ExpenseStore store(optionsFor(path));
    const double openMs = elapsedMs(timer);
    const double loaded = residentMegabytes() - before;
    timer.restart();
    benchmark::DoNotOptimize(store.search(QStringLiteral("coffee"), {}, nullptr, {}, {}, {}));
    const double searchMs = elapsedMs(timer);
    std::printf("%.3f %.2f %.3f %.2f\n", openMs, loaded, searchMs, residentMegabytes() - before);
    return 0;
}

// Runs this program on the ledger with `mode`, in a process of its own; the numbers it printed.
QList<double> inFreshProcess(const char *mode, const QString &path)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), { QString::fromLatin1(mode), path });
    child.waitForFinished(-1);
    QList<double> numbers;
    for (const QByteArray &word : child.readAllStandardOutput().simplified().split(' '))
        numbers.append(word.toDouble());
    return numbers;
}

struct Spread {
    double min = 0;
    double median = 0;
    double max = 0;
};

Spread spreadOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return { values.front(), values[values.size() / 2], values.back() };
}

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
    timeEach(state, word, [&] { benchmark::DoNotOptimize(reader().search(query, {}, nullptr, {}, {}, {})); });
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
// With a space the query may run from one field into the next: the joined text is made for each.
BENCHMARK_CAPTURE(BM_Search, acrossFields, "coffee bakery")
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

// Any change makes the search index anew: the first key typed after one pays for it on the main thread.
void BM_SearchAfterAChange(benchmark::State &state)
{
    ExpenseStore &store = reader();
    TransactionRecord *changed = store.transactions().first();
    std::vector<double> times;
    for (auto _ : state) {
        changed->setNote(changed->note() + QLatin1Char('.'));
        store.persistChanges();
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(store.prepareSearch(QStringLiteral("coffee"), {}, nullptr, {}, {}, {}));
        const double ms = elapsedMs(timer);
        state.SetIterationTime(ms / 1e3);
        times.push_back(ms);
    }
    figures()["index"] = median(times);
}
BENCHMARK(BM_SearchAfterAChange)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_ExportCSVToFile(benchmark::State &state)
{
    const QString path = ledger().folder.filePath(QStringLiteral("export.csv"));
    timeEach(state, "csv", [&] {
        if (!reader().exportCSVFile(path, QStringLiteral("USD")).isEmpty())
            std::abort();
    });
    state.counters["MB"] = static_cast<double>(QFile(path).size()) / 1e6;
}
BENCHMARK(BM_ExportCSVToFile)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The same text made and handed over in pieces, not written: what the export costs apart from the disk.
void BM_ExportCSVText(benchmark::State &state)
{
    qsizetype bytes = 0;
    timeEach(state, "csv text", [&] {
        bytes = 0;
        reader().exportCSV(QStringLiteral("USD"), [&bytes](QByteArrayView piece) {
            bytes += piece.size();
            return true;
        });
    });
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_ExportCSVText)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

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

} // namespace

int main(int argc, char **argv)
{
    shape.transactions = takeTransactionCount(argc, argv);
    shape.texts = takeTexts(argc, argv);
    QCoreApplication app(argc, argv);
    const QString mode = app.arguments().value(1);
    if (mode == QStringLiteral("--open-once"))
        return openOnce(app.arguments().value(2));
    if (mode == QStringLiteral("--bare-scan"))
        return bareScan(app.arguments().value(2));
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

    // What opening a ledger without transactions adds to a fresh process: the libraries' pages, SQLite's
    // and ICU's tables. The ledger's own memory is what a full one adds beyond that.
    LedgerShape emptyShape = shape;
    emptyShape.transactions = 0;
    const QString empty = ledger().folder.filePath(QStringLiteral("empty.store"));
    if (!LedgerGenerator::write(empty, emptyShape, &error)) {
        std::fprintf(stderr, "Could not generate the empty ledger: %s\n", qPrintable(error));
        return 1;
    }
    inFreshProcess("--open-once", empty);

    // Fresh processes, taking turns so that whatever else the machine does falls on both alike. The first
    // open also makes the occurrences the rules owe; each later one opens the same file as the app would.
    const QString opened = copyOfLedger(QStringLiteral("open.store"));
    inFreshProcess("--open-once", opened);
    std::vector<double> scans, opens, loaded, firstSearches, searched, emptyLoaded;
    for (int run = 0; run < freshRuns; ++run) {
        emptyLoaded.push_back(inFreshProcess("--open-once", empty).value(1));
        scans.push_back(inFreshProcess("--bare-scan", opened).value(0));
        const QList<double> open = inFreshProcess("--open-once", opened);
        opens.push_back(open.value(0));
        loaded.push_back(open.value(1));
        firstSearches.push_back(open.value(2));
        searched.push_back(open.value(3));
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double hundredThousands = shape.transactions / 100'000.0;
    const Spread scan = spreadOf(scans);
    const Spread open = spreadOf(opens);
    std::vector<double> ratios;
    for (size_t i = 0; i < opens.size(); ++i)
        ratios.push_back(opens[i] / scans[i]);
    auto &f = figures();
    std::printf(
        "\nLedger of %d transactions (%s names and notes), load %s. Fresh processes, %d runs each: min / "
        "median / max\n",
        shape.transactions, LedgerGenerator::textsName(shape.texts), loadAverage().c_str(), freshRuns);
    std::printf("  %-52s %9.1f / %.1f / %.1f ms\n", "bare SQLite scan of the same rows", scan.min,
        scan.median, scan.max);
    std::printf("  %-52s %9.1f / %.1f / %.1f ms\n", "open until the lists are ready", open.min, open.median,
        open.max);
    report("open, median", open.median, 200 * hundredThousands, "ms");
    const Spread ratio = spreadOf(ratios);
    std::printf("  %-52s %9.2f / %.2f / %.2f x\n", "open as a multiple of the bare scan, each run", ratio.min,
        ratio.median, ratio.max);
    report("open, as a multiple of the bare scan (median of runs)", ratio.median, 2.5, "x");
    const double fixed = spreadOf(emptyLoaded).median;
    std::printf("  %-52s %9.1f MB\n", "resident memory added by opening an empty store", fixed);
    std::printf("  %-52s %9.1f MB\n", "resident memory added by opening the ledger", spreadOf(loaded).median);
    // Names typed by hand are nearly all distinct, and each distinct text is kept once.
    const double memoryTarget = shape.texts == LedgerShape::Texts::repeated ? 25 * hundredThousands
        : hundredThousands > 1                                              ? 35 * hundredThousands
                                                                            : 40 * hundredThousands;
    const Spread own = spreadOf(loaded);
    std::printf("  %-52s %9.1f / %.1f / %.1f MB\n", "resident memory added by the ledger, each run",
        own.min - fixed, own.median - fixed, own.max - fixed);
    report("the ledger's own memory (the two apart)", own.median - fixed, memoryTarget, "MB");
    report("... and after the first search", spreadOf(searched).median - fixed, memoryTarget, "MB");
    report("first search after opening", spreadOf(firstSearches).median, 30, "ms");
    std::printf("In one process, medians:\n");
    report("add one transaction, saved, lists up to date", f["add"], 5, "ms");
    report("change one transaction (date and name)", f["change"], 5, "ms");
    report("delete one transaction", f["delete"], 5, "ms");
    report("the day's transactions", f["day"], 1, "ms");
    report("the month's transactions", f["month"], 1, "ms");
    reportSpread("CSV export of everything, to a file", "csv", 150 * std::max(1.0, hundredThousands), "ms");
    std::printf("  %-52s %9.4f / %.4f / %.4f ms\n", "... the text alone, not written", f["csv text min"],
        f["csv text"], f["csv text max"]);
    report("one-word search over everything", f["coffee"], 30, "ms");
    report("one-word search, rare word with diacritics", f["smørrebrød"], 30, "ms");
    report("search with a space, across fields", f["coffee bakery"], 30, "ms");
    std::printf("  %-52s %9.4f ms\n", "the search index made again after a change", f["index"]);
    return 0;
}
