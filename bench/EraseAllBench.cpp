#include "BenchFigures.h"
#include "DataBlock.h"
#include "ExpenseStore.h"
#include "ExpenseTracker.h"
#include "FreedMemory.h"
#include "ManagedLedger.h"
#include "ManagementScreen.h"
#include "PreferencesStore.h"
#include "SearchRoute.h"
#include "TransactionListModel.h"
#include "UserDefaults.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

// "Erase all data…" then "Yes, delete" on the management screen over a generated ledger of 1,000,000
// transactions (or `--transactions N`; ten years, 10 accounts, 20 rules; a calendar in Europe/Berlin), each
// run over a ledger of its own. The time runs until the screen has read everything the change makes it show
// again (as in bench_clear_month) and the tracker's refresh that follows, in the next turn of the event loop,
// has run. Prints the time beside its target and the process's resident memory: with an empty ledger opened
// as at a first start, with the whole ledger open, and once it is erased and what was freed given back on its
// own thread; once more after a search over the whole ledger.
namespace {

using namespace BenchFigures;

LedgerShape shape;

// A new store file with only the default categories, the tracker and the screen over it.
struct EmptyLedger {
    EmptyLedger()
    {
        ExpenseStore::Options options;
        options.storeURL = folder.filePath(QStringLiteral("empty.store"));
        options.now = shape.end;
        options.calendar = Calendar(QTimeZone(QByteArrayLiteral("Europe/Berlin")));
        options.locale = QLocale(QLocale::English, QLocale::UnitedStates);
        store = std::make_unique<ExpenseStore>(options);
        preferences->setCurrencyCode(QStringLiteral("USD"));
        ExpenseTracker::Options trackerOptions;
        trackerOptions.clock = Clock::fixed(shape.end);
        trackerOptions.locale = Locale(QStringLiteral("en_US"));
        tracker = std::make_unique<ExpenseTracker>(*store, *preferences, trackerOptions);
        screen = std::make_unique<ManagementScreen>(*tracker, ManagementScreen::Options {});
        QCoreApplication::processEvents();
    }

    QTemporaryDir folder;
    std::unique_ptr<ExpenseStore> store;
    std::unique_ptr<UserDefaults> defaults
        = std::make_unique<UserDefaults>(folder.filePath(QStringLiteral("preferences.json")));
    std::unique_ptr<PreferencesStore> preferences = std::make_unique<PreferencesStore>(*defaults);
    std::unique_ptr<ExpenseTracker> tracker;
    std::unique_ptr<ManagementScreen> screen;
};

struct Erasure {
    double ms;
    double cpuMs;
    qsizetype erased;
    double openMiB;
    double erasedMiB;
    bool searched;
};
std::vector<Erasure> erasures;
double emptyMiB = 0;

// A search for "e", matching nearly every transaction, run until its results are in; then the management
// screen opens, as the panel goes from one to the other.
void search(ManagedLedger &ledger)
{
    ExpenseTracker &tracker = *ledger.tracked.tracker;
    tracker.openSearch();
    SearchRoute &route = *tracker.searchRoute();
    route.setSearchText(QStringLiteral("e"));
    QElapsedTimer waited;
    waited.start();
    while ((route.searching() || route.results()->rowCount() == 0) && waited.elapsed() < 600'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    tracker.openManage();
    QCoreApplication::processEvents();
}

void eraseAll(benchmark::State &state, bool searchFirst)
{
    for (auto _ : state) {
        auto ledger = std::make_unique<ManagedLedger>(shape);
        QCoreApplication::processEvents();
        if (searchFirst)
            search(*ledger);
        ExpenseStore &store = *ledger->tracked.store;
        const qsizetype all = store.transactions().size();
        const double openMiB = residentMiB();
        ScreenReads reads(*ledger->screen);
        ledger->screen->data()->askToEraseAll();

        const double cpuBefore = threadCPUms();
        QElapsedTimer timer;
        timer.start();
        ledger->screen->data()->confirm();
        QCoreApplication::processEvents();
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1e3);
        const double cpuMs = threadCPUms() - cpuBefore;
        // The erased records are freed, and the memory given back, on a thread of their own.
        FreedMemory::waitUntilGivenBack();
        erasures.push_back({ ms, cpuMs, all, openMiB, residentMiB(), searchFirst });
        if (store.hasTransactions()
            || ledger->screen->data()->message() != QStringLiteral("All data cleared."))
            state.SkipWithError("the ledger was not erased");
        // The next run starts from as little as the allocator can give back.
        ledger.reset();
        malloc_trim(0);
    }
}

void BM_EraseAll(benchmark::State &state)
{
    eraseAll(state, false);
}
BENCHMARK(BM_EraseAll)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_EraseAllAfterASearch(benchmark::State &state)
{
    eraseAll(state, true);
}
BENCHMARK(BM_EraseAllAfterASearch)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    shape.transactions = BenchFigures::takeTransactionCount(argc, argv, 1'000'000);
    shape.texts = BenchFigures::takeTexts(argc, argv);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    {
        const EmptyLedger empty;
        emptyMiB = residentMiB();
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nLedgers of %d generated transactions (%s names and notes), load %s:\n", shape.transactions,
        LedgerGenerator::textsName(shape.texts), loadAverage().c_str());
    std::vector<double> times;
    std::vector<double> cpuTimes;
    for (const Erasure &run : erasures) {
        std::printf(
            "  erased %lld transactions in %.1f ms (%.1f ms on the processor); resident %.0f MiB with "
            "the ledger open, %.0f MiB once erased%s\n",
            static_cast<long long>(run.erased), run.ms, run.cpuMs, run.openMiB, run.erasedMiB,
            run.searched ? " (searched first)" : "");
        if (run.searched)
            continue;
        times.push_back(run.ms);
        cpuTimes.push_back(run.cpuMs);
    }
    if (times.empty())
        return 1;
    report("erase everything and refresh the screen (median)", median(times), 1000, "ms");
    report("the same, on the processor (median)", median(cpuTimes), 1000, "ms");
    std::printf("  resident with an empty ledger, opened first: %.0f MiB; after the first erase: %.0f MiB\n",
        emptyMiB, erasures.front().erasedMiB);
    double mostErased = 0;
    for (const Erasure &run : erasures) {
        if (run.searched)
            report("resident once erased after a search, to an empty ledger's", run.erasedMiB / emptyMiB, 1.5,
                "x");
        else
            mostErased = std::max(mostErased, run.erasedMiB);
    }
    report("resident once erased (most), to an empty ledger's", mostErased / emptyMiB, 1.5, "x");
    return 0;
}
