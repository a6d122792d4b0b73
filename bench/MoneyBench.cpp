/*
 * Measures the decimal arithmetic and text conversions behind money amounts: summing, parsing
 * stored text, printing it back, and formatting and reading amounts as people see them. Each
 * benchmark prepares its inputs before the timed loop and passes its result to DoNotOptimize, so
 * the work cannot be discarded.
 */
#include "Decimal.h"
#include "MoneyFormat.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

std::vector<Decimal> amounts(int count)
{
    std::vector<Decimal> result;
    result.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // The fraction is not padded, so texts have one or two decimals: i = 5 gives "5.5", i =
        // 123 gives "123.23" and i = 10000 gives "27.0".
        const QString text = QString::number(i % 9973) + u'.' + QString::number(i % 100);
        result.push_back(Decimal::fromString(text).value());
    }
    return result;
}

// A ledger of 100,000 amounts summed the way totals are: in C++, in decimal.
void BM_SumAmounts(benchmark::State &state)
{
    const std::vector<Decimal> values = amounts(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A fresh total for each pass keeps one pass from adding to the last.
        Decimal total;
        for (const Decimal &value : values)
            total += value;
        benchmark::DoNotOptimize(total);
    }
    // Counts amounts rather than passes, so the library reports a rate per amount.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SumAmounts)->Arg(100'000);

// Reading stored amounts back from their text.
void BM_ParseStoredAmount(benchmark::State &state)
{
    const QString text = QStringLiteral("-12345.67");
    for (auto _ : state)
        benchmark::DoNotOptimize(Decimal::fromString(text));
}
BENCHMARK(BM_ParseStoredAmount);

void BM_PrintStoredAmount(benchmark::State &state)
{
    const Decimal amount = Decimal::fromString(QStringLiteral("-12345.60")).value();
    for (auto _ : state)
        benchmark::DoNotOptimize(amount.toString());
}
BENCHMARK(BM_PrintStoredAmount);

// One row's amount, as a list of transactions formats it.
void BM_FormatAmount(benchmark::State &state)
{
    const Locale locale(QStringLiteral("de_DE"));
    const Decimal amount = Decimal::fromString(QStringLiteral("1234.5")).value();
    const std::optional<QString> euro = QStringLiteral("EUR");
    for (auto _ : state)
        benchmark::DoNotOptimize(MoneyFormat::string(amount, euro, locale));
}
BENCHMARK(BM_FormatAmount);

void BM_ParseTypedAmount(benchmark::State &state)
{
    // A currency sign, a grouping dot and a decimal comma in one text, parsed without a locale
    // argument.
    const QString typed = QStringLiteral("€ 1.234,50");
    for (auto _ : state)
        benchmark::DoNotOptimize(MoneyFormat::parse(typed));
}
BENCHMARK(BM_ParseTypedAmount);

} // namespace

BENCHMARK_MAIN();
