#include "BenchFigures.h"
#include "ExpenseStore.h"
#include "ExpenseTracker.h"
#include "SearchRoute.h"
#include "TrackedLedger.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <ctime>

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

// One key: the text before it and after it alternate, so each press searches afresh.
void type(const char *name, const QString &shorter, const QString &longer, benchmark::State &state)
{
    SearchRoute &search = *ledger().tracker->searchRoute();
    TransactionListModel &rows = *search.results();
    std::vector<double> times;
    int press = 0;
    for (auto _ : state) {
        const double before = threadCPUMs();
        search.setSearchText(press++ % 2 ? shorter : longer);
        QCoreApplication::processEvents();
        for (int row = 0; row < std::min(15, rows.rowCount()); ++row) {
            for (int role = TransactionListModel::symbolRole; role <= TransactionListModel::dateLabelRole;
                 ++role)
                benchmark::DoNotOptimize(rows.data(rows.index(row), role));
        }
        const double ms = threadCPUMs() - before;
        state.SetIterationTime(ms / 1e3);
        times.push_back(ms);
    }
    figures()[name] = median(times);
    state.counters["median_ms"] = figures()[name];
    search.setSearchText(longer);
    QCoreApplication::processEvents();
    state.counters["found"] = rows.rowCount();
}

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

int main(int argc, char **argv)
{
    shape.transactions = BenchFigures::takeTransactionCount(argc, argv);
    shape.texts = BenchFigures::takeTexts(argc, argv);
    QCoreApplication app(argc, argv);
    return BenchFigures::runOverLedger(
        argc, argv,
        [] {
            ledger();
            return std::to_string(ledger().store->transactions().size()) + " transactions";
        },
        shape,
        [] {
            const double hundredThousands = shape.transactions / 100'000.0;
            const double target = hundredThousands > 1 ? 50 : 16;
            auto &f = figures();
            report("main-thread CPU of a key typing a common word", f["common"], target, "ms");
            std::printf(
                "  %-52s %9.4f ms\n", "... of a first letter, matching most of the ledger", f["letter"]);
        });
}
