/*
 * Times the models behind the reports and budgets screens over one generated ledger. The store and
 * the tracker are built on first use and then shared by the benchmarks, so the shape must be
 * filled in before either is asked for. timeEach keeps the median of each run under a name, and
 * the closing printout looks it up by that name.
 */
#include "BenchFigures.h"
#include "BudgetsOverviewModel.h"
#include "ExpenseStore.h"
#include "ExpenseTracker.h"
#include "LedgerGenerator.h"
#include "PreferencesStore.h"
#include "ReportsModel.h"
#include "UserDefaults.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

// Building the reports and the budgets overview for the last month of a generated ledger of 100,000
// transactions (or `--transactions N`; ten years, accounts in dollars and euros, 20 budgets), under a
// calendar in Europe/Berlin. Prints each figure beside its target.
namespace {

using namespace BenchFigures;

LedgerShape shape;

QTemporaryDir &folder()
{
    static QTemporaryDir instance;
    return instance;
}

ExpenseStore &store()
{
    // Released from its owner and never deleted, so the store stays valid for the tracker until
    // the process ends.
    static ExpenseStore *instance
        = LedgerGenerator::writeAndOpen(folder().filePath(QStringLiteral("ledger.store")), shape,
            shape.end.addDays(-10), QTimeZone(QByteArrayLiteral("Europe/Berlin")))
              .release();
    return *instance;
}

ExpenseTracker &tracker()
{
    static UserDefaults defaults(folder().filePath(QStringLiteral("preferences.json")));
    static PreferencesStore preferences(defaults);
    static ExpenseTracker *instance = [] {
        // Set before the tracker is built, so that it starts out with dollars as the app currency.
        preferences.setCurrencyCode(QStringLiteral("USD"));
        ExpenseTracker::Options options;
        // The same instant the store was opened at, so both agree on the current month.
        options.clock = Clock::fixed(shape.end.addDays(-10));
        options.locale = Locale(QStringLiteral("en_US"));
        return new ExpenseTracker(store(), preferences, options);
    }();
    return *instance;
}

void BM_ReportsModel(benchmark::State &state)
{
    qsizetype rows = 0;
    timeEach(state, "reports", [&] {
        // Built and destroyed inside the timed body, so each figure covers the model's whole life.
        ReportsModel model(tracker());
        rows = model.categoryRows().size();
    });
    state.counters["categoryRows"] = static_cast<double>(rows);
}
BENCHMARK(BM_ReportsModel)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

// Picking the report currency builds every figure again, each series with a currency filter.
void BM_ReportsModelPickingACurrency(benchmark::State &state)
{
    ReportsModel model(tracker());
    bool euros = false;
    timeEach(state, "reportsPick", [&] {
        // The first pass picks EUR, the second USD and so on, so no pass repeats the pick before
        // it. The 50 passes split evenly, and the median is taken over both currencies.
        euros = !euros;
        model.chooseCurrency(euros ? QStringLiteral("EUR") : QStringLiteral("USD"));
    });
}
BENCHMARK(BM_ReportsModelPickingACurrency)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

void BM_BudgetsOverviewModel(benchmark::State &state)
{
    qsizetype rows = 0;
    timeEach(state, "budgets", [&] {
        BudgetsOverviewModel model(tracker());
        rows = model.rows().size();
    });
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_BudgetsOverviewModel)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

} // namespace

BenchFigures::LedgerBenchmark BenchFigures::ledgerBenchmark()
{
    return {
        .shape = shape,
        .open =
            [] {
                // Builds the store as well, which puts that cost in the opening time instead of
                // the first benchmark's first pass.
                tracker();
                return std::to_string(store().transactions().size()) + " transactions after materialising";
            },
        .printFigures =
            [] {
                // The keys must match the names given to timeEach, since looking up an unknown one
                // yields 0.
                auto &f = figures();
                report("reports of one month, app currency (two in play)", f["reports"], 20, "ms");
                report("reports of one month, another currency picked", f["reportsPick"], 20, "ms");
                report("budgets overview of one month (20 budgets)", f["budgets"], 20, "ms");
            },
    };
}
