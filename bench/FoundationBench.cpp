/*
 * Times single calls of siteURL and postJSON under Google Benchmark's own clock and iteration
 * count, with no ledger and no targets.
 */
#include "AppConfig.h"
#include "HTTP.h"

#include <benchmark/benchmark.h>

namespace {

void BM_SiteURL(benchmark::State &state)
{
    // Made before the loop, so the figure leaves out building the map and the config.
    const AppConfig config(
        QVariantMap { { QStringLiteral("FennicSiteHost"), QStringLiteral("pennyloft.example") } });
    for (auto _ : state)
        benchmark::DoNotOptimize(config.siteURL(QStringLiteral("/releases.json")));
}
BENCHMARK(BM_SiteURL);

void BM_PostJSON(benchmark::State &state)
{
    const QUrl url(QStringLiteral("https://pennyloft.example/api/feedback"));
    const QVariantMap body { { QStringLiteral("message"), QString(500, QLatin1Char('x')) },
        { QStringLiteral("version"), QStringLiteral("1.0 (1)") } };
    // The result is otherwise unused; DoNotOptimize keeps the compiler from dropping it.
    for (auto _ : state)
        benchmark::DoNotOptimize(HTTP::postJSON(url, body, {}, 20));
}
BENCHMARK(BM_PostJSON);

} // namespace

BENCHMARK_MAIN();
