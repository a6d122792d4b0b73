#include "BenchFigures.h"
#include "DataBlock.h"
#include "ExpenseStore.h"
#include "ManagedLedger.h"
#include "ManagementScreen.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <optional>

// "Clear month…" then "Yes, delete" on the management screen over a generated ledger of 1,000,000
// transactions (or `--transactions N`; ten years, 10 accounts, 20 rules; a calendar in Europe/Berlin): each
// run clears one more of the ledger's last full months, and the time runs until the screen has read
// everything a change makes it show again (its rows on every rowsChanged, the data block's texts on every
// changed), as its bindings do. Then "Erase all data…" over what is left. Prints the figures, the month's
// beside its target.
namespace {

using namespace BenchFigures;

LedgerShape shape;
constexpr int months = 7;

ManagedLedger &ledger()
{
    static auto *instance = new ManagedLedger(shape);
    return *instance;
}

ExpenseStore &store()
{
    return *ledger().tracked.store;
}

struct Run {
    double ms;
    double cpuMs;
    qsizetype cleared;
    int rowReads;
};
std::vector<Run> runs;

// The screen's reads, and "Yes, delete" on the card asked for, timed until the screen has read what the
// change shows.
struct ScreenReader {
    Run confirm(benchmark::State &state, qsizetype deleted)
    {
        reads.rowReads = 0;
        const double cpuBefore = threadCPUms();
        QElapsedTimer timer;
        timer.start();
        ledger().screen->data()->confirm();
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1e3);
        return { ms, threadCPUms() - cpuBefore, deleted, reads.rowReads };
    }

    ScreenReads reads { *ledger().screen };
};

void BM_ClearMonth(benchmark::State &state)
{
    ScreenReader reader;
    for (auto _ : state) {
        // One month further back each run: the last full month first.
        store().moveDisplayedMonth(-1);
        const qsizetype inMonth = store().transactionsInMonth(store().displayedMonth()).size();
        ledger().screen->data()->askToClearMonth();
        runs.push_back(reader.confirm(state, inMonth));
        if (!store().transactionsInMonth(store().displayedMonth()).isEmpty())
            state.SkipWithError("the month was not cleared");
    }
}
BENCHMARK(BM_ClearMonth)->UseManualTime()->Iterations(months)->Unit(benchmark::kMillisecond);

// Last, since it leaves nothing: "Erase all data…" over what the months left.
std::optional<Run> erased;

void BM_EraseAll(benchmark::State &state)
{
    ScreenReader reader;
    for (auto _ : state) {
        const qsizetype all = store().transactions().size();
        ledger().screen->data()->askToEraseAll();
        erased = reader.confirm(state, all);
        if (store().hasTransactions())
            state.SkipWithError("the ledger was not erased");
    }
}
BENCHMARK(BM_EraseAll)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BenchFigures::LedgerBenchmark BenchFigures::ledgerBenchmark()
{
    return {
        .shape = shape,
        .defaultTransactions = 1'000'000,
        .open =
            [] {
                ledger();
                return std::to_string(store().transactions().size()) + " transactions";
            },
        .printFigures =
            [] {
                std::vector<double> times;
                for (const Run &run : runs) {
                    std::printf(
                        "  cleared %lld transactions in %.1f ms (%.1f ms on the processor); the screen "
                        "read its rows %d times\n",
                        static_cast<long long>(run.cleared), run.ms, run.cpuMs, run.rowReads);
                    times.push_back(run.ms);
                }
                if (times.empty())
                    return;
                std::printf("  min %.1f ms, median %.1f ms, max %.1f ms\n",
                    *std::min_element(times.begin(), times.end()), median(times),
                    *std::max_element(times.begin(), times.end()));
                report("clear a month and refresh the screen", median(times), 1000, "ms");
                if (erased)
                    std::printf(
                        "  erased everything (%lld transactions) in %.1f ms (%.1f ms on the processor); "
                        "the screen read its rows %d times\n",
                        static_cast<long long>(erased->cleared), erased->ms, erased->cpuMs, erased->rowReads);
            },
    };
}
