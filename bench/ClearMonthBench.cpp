#include "BenchFigures.h"
#include "DataBlock.h"
#include "ExpenseStore.h"
#include "ManagementScreen.h"
#include "TrackedLedger.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

// "Clear month…" then "Yes, delete" on the management screen over a generated ledger of 1,000,000
// transactions (or `--transactions N`; ten years, 10 accounts, 20 rules): each run clears one more of the
// ledger's last full months, and the time runs until the screen has read everything a change makes it
// show again (its rows on every rowsChanged, the data block's texts on every changed), as its bindings do.
// Prints the figures beside the target.
namespace {

using namespace BenchFigures;

LedgerShape shape;
constexpr int months = 7;

struct Ledger {
    TrackedLedger tracked { shape, shape.end, QTimeZone::utc() };
    ManagementScreen screen { *tracked.tracker, ManagementScreen::Options {} };
};

Ledger &ledger()
{
    static auto *instance = new Ledger;
    return *instance;
}

ExpenseStore &store()
{
    return *ledger().tracked.store;
}

// This thread's processor time, in milliseconds: the wall time less the waits for the disk and the cores.
double threadCPUms()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct Run {
    double ms;
    double cpuMs;
    qsizetype cleared;
    int rowReads;
};
std::vector<Run> runs;

void BM_ClearMonth(benchmark::State &state)
{
    ManagementScreen &screen = ledger().screen;
    DataBlock &data = *screen.data();
    int rowReads = 0;
    const QObject reader;
    QObject::connect(&screen, &ManagementScreen::rowsChanged, &reader, [&] {
        ++rowReads;
        screen.accountRows();
        screen.personRows();
        screen.categoryRows();
    });
    QObject::connect(&data, &DataBlock::changed, &reader, [&] {
        data.canClearMonth();
        data.canExport();
        data.confirmationDetail();
        data.message();
    });
    for (auto _ : state) {
        // One month further back each run: the last full month first.
        store().moveDisplayedMonth(-1);
        const qsizetype inMonth = store().transactionsInMonth(store().displayedMonth()).size();
        data.askToClearMonth();
        rowReads = 0;
        const double cpuBefore = threadCPUms();
        QElapsedTimer timer;
        timer.start();
        data.confirm();
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1e3);
        runs.push_back({ ms, threadCPUms() - cpuBefore, inMonth, rowReads });
        if (!store().transactionsInMonth(store().displayedMonth()).isEmpty())
            state.SkipWithError("the month was not cleared");
    }
}
BENCHMARK(BM_ClearMonth)->UseManualTime()->Iterations(months)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    shape.transactions = BenchFigures::takeTransactionCount(argc, argv, 1'000'000);
    QCoreApplication app(argc, argv);
    return BenchFigures::runOverLedger(
        argc, argv,
        [] {
            ledger();
            return std::to_string(store().transactions().size()) + " transactions";
        },
        shape.transactions,
        [] {
            std::vector<double> times;
            for (const Run &run : runs) {
                std::printf("  cleared %lld transactions in %.1f ms (%.1f ms on the processor); the screen "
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
        });
}
