#include "BenchFigures.h"
#include "ExpenseStore.h"
#include "ExpenseTracker.h"
#include "SearchRoute.h"
#include "TrackedLedger.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <numeric>
#include <string>

// Typing into the search field over a generated ledger of 100,000 transactions (or `--transactions N`): the
// main thread's CPU for one key, from the text changing to the rows a panel shows (the first fifteen) being
// ready. Prints each figure beside its target.
namespace {

using namespace BenchFigures;

LedgerShape shape;

TrackedLedger &ledger()
{
    static TrackedLedger *instance = [] {
        auto *made = new TrackedLedger(shape);
        made->track(shape);
        made->tracker->openSearch();
        QCoreApplication::processEvents();
        return made;
    }();
    return *instance;
}

double threadCPUMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// One key: the text before it and after it alternate, so each press searches afresh. The main thread's CPU
// from the key to the rows shown being ready, however long a search off the main thread takes; and the time
// that takes, as the user waits.
void type(const std::string &name, const QString &shorter, const QString &longer, benchmark::State &state)
{
    SearchRoute &search = *ledger().tracker->searchRoute();
    TransactionListModel &rows = *search.results();
    bool listed = false;
    const QMetaObject::Connection connection
        = QObject::connect(&search, &SearchRoute::listed, [&listed] { listed = true; });
    std::vector<double> times;
    std::vector<double> waits;
    double longestTurn = 0;
    // The first press changes the text, whatever the benchmark before left in the field.
    int press = search.searchText() == longer ? 1 : 0;
    for (auto _ : state) {
        QElapsedTimer wall;
        wall.start();
        const double before = threadCPUMs();
        listed = false;
        search.setSearchText(press++ % 2 ? shorter : longer);
        // Each turn of the event loop is a stretch the panel cannot draw in.
        while (!listed) {
            const double turn = threadCPUMs();
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            longestTurn = std::max(longestTurn, threadCPUMs() - turn);
        }
        for (int row = 0; row < std::min(15, rows.rowCount()); ++row) {
            for (int role = TransactionListModel::symbolRole; role <= TransactionListModel::dateLabelRole;
                 ++role)
                benchmark::DoNotOptimize(rows.data(rows.index(row), role));
        }
        const double ms = threadCPUMs() - before;
        state.SetIterationTime(ms / 1e3);
        times.push_back(ms);
        waits.push_back(static_cast<double>(wall.nsecsElapsed()) / 1e6);
    }
    QObject::disconnect(connection);
    keepSpread(name, times);
    figures()[name + " turn"] = longestTurn;
    keepSpread(name + " wait", waits);
    state.counters["median_ms"] = figures()[name];
    state.counters["wait_ms"] = figures()[name + " wait"];
    search.setSearchText(longer);
    search.refresh(ledger().tracker->currencyRules());
    while (search.searching())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    state.counters["found"] = rows.rowCount();
}

// The first word typed after the start, a key every 150 ms as a quick typist types it: the main thread's CPU
// for each key, up to the next one or, for the last, up to its matches being listed. The first search makes
// what all searches read.
void BM_TypeFirstWord(benchmark::State &state)
{
    SearchRoute &search = *ledger().tracker->searchRoute();
    bool listed = false;
    const QMetaObject::Connection connection
        = QObject::connect(&search, &SearchRoute::listed, [&listed] { listed = true; });
    QTimer pace;
    pace.setSingleShot(true);
    std::vector<double> keys;
    double longestTurn = 0;
    for (auto _ : state) {
        const QString word = QStringLiteral("coffee");
        const double start = threadCPUMs();
        for (qsizetype typed = 1; typed <= word.size(); ++typed) {
            const double before = threadCPUMs();
            const bool last = typed == word.size();
            listed = false;
            search.setSearchText(word.left(typed));
            pace.start(150);
            while (last ? !listed : pace.isActive()) {
                const double turn = threadCPUMs();
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
                longestTurn = std::max(longestTurn, threadCPUMs() - turn);
            }
            keys.push_back(threadCPUMs() - before);
        }
        state.SetIterationTime((threadCPUMs() - start) / 1e3);
    }
    QObject::disconnect(connection);
    keepSpread("first", keys);
    figures()["first turn"] = longestTurn;
    figures()["first word"] = std::accumulate(keys.cbegin(), keys.cend(), 0.0);
    state.counters["median_ms"] = figures()["first"];
    state.counters["found"] = search.results()->rowCount();
}
BENCHMARK(BM_TypeFirstWord)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TypeCommonWord(benchmark::State &state)
{
    type("common", QStringLiteral("coffe"), QStringLiteral("coffee"), state);
}
BENCHMARK(BM_TypeCommonWord)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

void BM_TypeFirstLetter(benchmark::State &state)
{
    type("letter", QString(), QStringLiteral("c"), state);
}
BENCHMARK(BM_TypeFirstLetter)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

BenchFigures::LedgerBenchmark BenchFigures::ledgerBenchmark()
{
    return {
        .shape = shape,
        .open =
            [] {
                ledger();
                return std::to_string(ledger().store->transactions().size()) + " transactions";
            },
        .printFigures =
            [] {
                const double hundredThousands = shape.transactions / 100'000.0;
                const double target = hundredThousands > 1 ? 50 : 16;
                auto &f = figures();
                report("main-thread CPU of the first word's costliest key", f["first max"],
                    hundredThousands > 1 ? 30 : 16, "ms");
                std::printf(
                    "  %-52s %9.4f / %.4f ms\n", "... its keys' least / median", f["first min"], f["first"]);
                std::printf("  %-52s %9.4f ms\n", "... all its keys together", f["first word"]);
                report("... the longest turn of the event loop", f["first turn"], 50, "ms");
                reportSpread("main-thread CPU of a key typing a common word", "common", target, "ms");
                std::printf("  %-52s %9.4f ms\n", "... the longest turn of the event loop", f["common turn"]);
                std::printf("  %-52s %9.4f / %.4f / %.4f ms\n", "... wall time until its matches are listed",
                    f["common wait min"], f["common wait"], f["common wait max"]);
                std::printf("  %-52s %9.4f / %.4f / %.4f ms\n",
                    "... of a first letter, matching most of the ledger", f["letter min"], f["letter"],
                    f["letter max"]);
                std::printf("  %-52s %9.4f ms\n", "... the longest turn of the event loop", f["letter turn"]);
                std::printf("  %-52s %9.4f / %.4f / %.4f ms\n", "... wall time until its matches are listed",
                    f["letter wait min"], f["letter wait"], f["letter wait max"]);
            },
    };
}
