#pragma once

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The figures a benchmark program prints at the end, each beside its target.
namespace BenchFigures {

// Medians, by name.
inline std::map<std::string, double> &figures()
{
    static std::map<std::string, double> values;
    return values;
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Times each iteration of `body` by hand, in milliseconds; the median becomes the figure `name`.
template<class Body> void timeEach(benchmark::State &state, const char *name, Body body)
{
    std::vector<double> times;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        body();
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1e3);
        times.push_back(ms);
    }
    figures()[name] = median(times);
    state.counters["median_ms"] = figures()[name];
}

// Takes "--transactions N" out of the arguments, before the benchmark library sees them; `fallback` without.
inline int takeTransactionCount(int &argc, char **argv, int fallback = 100'000)
{
    int count = fallback;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--transactions") {
            count = std::max(1, std::atoi(argv[i + 1]));
            for (int j = i; j + 2 <= argc; ++j)
                argv[j] = argv[j + 2];
            argc -= 2;
            break;
        }
    }
    return count;
}

inline void report(const char *what, double figure, double target, const char *unit)
{
    std::printf("  %-52s %9.4f %s   target <= %g %s   %s\n", what, figure, unit, target, unit,
        figure <= target ? "met" : "MISSED");
}

// The main of a benchmark over a generated ledger: opens it (timed, and said by `opened`), runs the
// benchmarks, then prints the figures through `printFigures`.
inline int runOverLedger(int argc, char **argv, const std::function<std::string()> &open, int transactions,
    const std::function<void()> &printFigures)
{
    benchmark::Initialize(&argc, argv);
    QElapsedTimer timer;
    timer.start();
    const std::string opened = open();
    std::printf("Generated and opened the ledger in %.0f ms: %s\n", static_cast<double>(timer.elapsed()),
        opened.c_str());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nLedger of %d generated transactions, medians:\n", transactions);
    printFigures();
    return 0;
}

} // namespace BenchFigures
