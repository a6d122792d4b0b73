#include "BenchFigures.h"
#include "DashboardModel.h"
#include "ExpenseStore.h"
#include "ExpenseTracker.h"
#include "LedgerGenerator.h"
#include "TrackedLedger.h"

#include <benchmark/benchmark.h>

#include <cstdio>

// The dashboard built over the last month of a generated ledger of 100,000 transactions (or `--transactions
// N`; ten years, 10 accounts, 20 budgets) under a calendar in Europe/Berlin: every card, insight, group and
// row, for all accounts and for one. Prints each figure beside its target.
namespace {

using namespace BenchFigures;

LedgerShape shape;

TrackedLedger &ledger()
{
    static TrackedLedger *instance = [] {
        auto *made = new TrackedLedger(shape);
        // The last full month of the ledger, where the screens would look.
        made->store->moveDisplayedMonth(-1);
        made->track(shape);
        return made;
    }();
    return *instance;
}

void BM_DashboardAllAccounts(benchmark::State &state)
{
    qsizetype rows = 0;
    timeEach(state, "all", [&] {
        DashboardModel model(*ledger().tracker);
        rows = model.rowList().rowCount();
    });
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_DashboardAllAccounts)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

void BM_DashboardOneAccount(benchmark::State &state)
{
    DashboardModel model(*ledger().tracker);
    timeEach(state, "one", [&] {
        model.pickAccount(0);
        model.pickAccount(1);
    });
}
BENCHMARK(BM_DashboardOneAccount)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

} // namespace

BenchFigures::LedgerBenchmark BenchFigures::ledgerBenchmark()
{
    return {
        .shape = shape,
        .open =
            [] {
                ledger();
                return std::to_string(ledger().store->transactions().size()) + " transactions, "
                    + std::to_string(
                        ledger().store->transactionsInMonth(ledger().store->displayedMonth()).size())
                    + " in the displayed month";
            },
        .printFigures =
            [] {
                auto &f = figures();
                report("dashboard of one month, all accounts", f["all"], 20, "ms");
                report("dashboard of one month, all accounts then one", f["one"], 40, "ms");
            },
    };
}
