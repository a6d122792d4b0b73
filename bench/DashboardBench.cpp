#include "BenchFigures.h"
#include "DashboardModel.h"
#include "ExpenseStore.h"
#include "ExpenseTracker.h"
#include "LedgerGenerator.h"
#include "PreferencesStore.h"
#include "UserDefaults.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

// The dashboard built over the last month of a generated ledger of 100,000 transactions (or `--transactions
// N`; ten years, 10 accounts, 20 budgets) under a calendar in Europe/Berlin: every card, insight, group and
// row, for all accounts and for one. Prints each figure beside its target.
namespace {

using namespace BenchFigures;

LedgerShape shape;

struct Ledger {
    QTemporaryDir folder;
    std::unique_ptr<ExpenseStore> store;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<PreferencesStore> preferences;
    std::unique_ptr<ExpenseTracker> tracker;
};

Ledger &ledger()
{
    static Ledger *instance = [] {
        auto *made = new Ledger;
        made->store = LedgerGenerator::writeAndOpen(made->folder.filePath(QStringLiteral("ledger.store")),
            shape, shape.end, QTimeZone(QByteArrayLiteral("Europe/Berlin")));
        // The last full month of the ledger, where the screens would look.
        made->store->moveDisplayedMonth(-1);
        made->defaults
            = std::make_unique<UserDefaults>(made->folder.filePath(QStringLiteral("preferences.json")));
        made->preferences = std::make_unique<PreferencesStore>(*made->defaults);
        made->preferences->setCurrencyCode(QStringLiteral("USD"));
        ExpenseTracker::Options trackerOptions;
        trackerOptions.clock = Clock::fixed(shape.end);
        trackerOptions.locale = Locale(QStringLiteral("en_US"));
        made->tracker = std::make_unique<ExpenseTracker>(*made->store, *made->preferences, trackerOptions);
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

int main(int argc, char **argv)
{
    shape.transactions = BenchFigures::takeTransactionCount(argc, argv);
    QCoreApplication app(argc, argv);
    return BenchFigures::runOverLedger(
        argc, argv,
        [] {
            ledger();
            return std::to_string(ledger().store->transactions().size()) + " transactions, "
                + std::to_string(ledger().store->transactionsInMonth(ledger().store->displayedMonth()).size())
                + " in the displayed month";
        },
        shape.transactions,
        [] {
            auto &f = figures();
            report("dashboard of one month, all accounts", f["all"], 20, "ms");
            report("dashboard of one month, all accounts then one", f["one"], 40, "ms");
        });
}
