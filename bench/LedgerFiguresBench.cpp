#include "BenchFigures.h"
#include "BudgetRecord.h"
#include "ExpenseStore.h"
#include "LedgerGenerator.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

// The store's computed figures over a generated ledger of 100,000 transactions (or `--transactions N`; ten
// years, 10 accounts, 20 rules, 20 budgets), under a calendar in Europe/Berlin: materialising when nothing is
// due, the six-month report series, the budget figures of one month and the CSV text of every transaction.
// Prints each figure beside its target.
namespace {

using namespace BenchFigures;

LedgerShape shape;
// The last month of the ledger, where the screens would look.
const QDateTime month = shape.end.addDays(-10);
const std::optional<QString> appCurrency = QStringLiteral("USD");

ExpenseStore &store()
{
    static QTemporaryDir folder;
    // Opening makes every occurrence the rules owe over the ten years.
    static ExpenseStore *instance
        = LedgerGenerator::writeAndOpen(folder.filePath(QStringLiteral("ledger.store")), shape, shape.end,
            QTimeZone(QByteArrayLiteral("Europe/Berlin")))
              .release();
    return *instance;
}

void BM_MaterializeNothingDue(benchmark::State &state)
{
    const qsizetype before = store().transactions().size();
    timeEach(state, "materialize", [] { store().materializeRecurringRules(shape.end); });
    state.counters["made"] = static_cast<double>(store().transactions().size() - before);
}
BENCHMARK(BM_MaterializeNothingDue)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);

void BM_MonthlyTotals(benchmark::State &state)
{
    timeEach(state, "totals", [] { benchmark::DoNotOptimize(store().monthlyTotals(month, 6, {}, {})); });
}
BENCHMARK(BM_MonthlyTotals)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

void BM_BalanceTrend(benchmark::State &state)
{
    timeEach(state, "trend", [] { benchmark::DoNotOptimize(store().balanceTrend(month, 6, {}, {})); });
}
BENCHMARK(BM_BalanceTrend)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

void BM_BalanceTrendInOneCurrency(benchmark::State &state)
{
    const std::optional<QString> euro = QStringLiteral("EUR");
    timeEach(state, "trendEUR",
        [&] { benchmark::DoNotOptimize(store().balanceTrend(month, 6, euro, appCurrency)); });
}
BENCHMARK(BM_BalanceTrendInOneCurrency)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

// Everything the reports screen draws for one month, in one currency.
void BM_ReportsScreen(benchmark::State &state)
{
    const std::optional<QString> euro = QStringLiteral("EUR");
    timeEach(state, "reports", [&] {
        benchmark::DoNotOptimize(store().monthlyTotals(month, 6, euro, appCurrency));
        benchmark::DoNotOptimize(store().balanceTrend(month, 6, euro, appCurrency));
        benchmark::DoNotOptimize(store().savingsRate(month, euro, appCurrency));
        benchmark::DoNotOptimize(store().spendingComparedToPreviousMonth(month));
        benchmark::DoNotOptimize(store().spendingByPerson(month, euro, appCurrency));
    });
}
BENCHMARK(BM_ReportsScreen)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

// The budgets overview: each budget's spending and effective limit, and the calendar header's warning.
void BM_BudgetFigures(benchmark::State &state)
{
    timeEach(state, "budgets", [] {
        for (const BudgetRecord *budget : store().budgets()) {
            benchmark::DoNotOptimize(store().spent(budget, month, appCurrency));
            benchmark::DoNotOptimize(store().effectiveLimit(budget, month, appCurrency));
        }
        benchmark::DoNotOptimize(
            store().anyBudgetAtOrBeyond(ExpenseStore::budgetWarningShare(), month, appCurrency));
    });
    state.counters["budgets"] = static_cast<double>(store().budgets().size());
}
BENCHMARK(BM_BudgetFigures)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

void BM_ExportCSV(benchmark::State &state)
{
    qsizetype size = 0;
    timeEach(state, "csv", [&] { size = store().exportCSV(appCurrency).size(); });
    state.counters["characters"] = static_cast<double>(size);
    state.counters["transactions"] = static_cast<double>(store().transactions().size());
}
BENCHMARK(BM_ExportCSV)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

BenchFigures::LedgerBenchmark BenchFigures::ledgerBenchmark()
{
    return {
        .shape = shape,
        .open
        = [] { return std::to_string(store().transactions().size()) + " transactions after materialising"; },
        .printFigures =
            [] {
                auto &f = figures();
                report("materialise when nothing is due", f["materialize"], 2, "ms");
                report("six monthly totals", f["totals"], 20, "ms");
                report("six-month balance trend", f["trend"], 20, "ms");
                report("six-month balance trend in one currency", f["trendEUR"], 20, "ms");
                report("every series of the reports screen, one currency", f["reports"], 20, "ms");
                report("budget figures of one month (20 budgets + warning)", f["budgets"], 20, "ms");
                report("CSV text of every transaction", f["csv"], 300, "ms");
            },
    };
}
