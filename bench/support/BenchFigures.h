#pragma once

#include "LedgerGenerator.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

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

// The median of `values` becomes the figure `name`, their least and greatest `name` + " min" and " max".
inline void keepSpread(const std::string &name, const std::vector<double> &values)
{
    figures()[name] = median(values);
    figures()[name + " min"] = values.empty() ? 0 : *std::min_element(values.begin(), values.end());
    figures()[name + " max"] = values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

// Prints a figure kept by keepSpread as min / median / max beside its target, met or missed by the median.
inline void reportSpread(const char *what, const std::string &name, double target, const char *unit)
{
    auto &f = figures();
    std::printf("  %-52s %9.4f / %.4f / %.4f %s   target <= %g %s   %s\n", what, f[name + " min"], f[name],
        f[name + " max"], unit, target, unit, f[name] <= target ? "met" : "MISSED");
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
    keepSpread(name, times);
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

// Takes "--texts repeated|distinct" out of the arguments (see LedgerShape::Texts); repeated without.
inline LedgerShape::Texts takeTexts(int &argc, char **argv)
{
    LedgerShape::Texts texts = LedgerShape::Texts::repeated;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--texts") {
            const auto named = LedgerGenerator::textsNamed(QString::fromLocal8Bit(argv[i + 1]));
            if (!named) {
                std::fprintf(stderr, "--texts takes repeated or distinct\n");
                std::exit(2);
            }
            texts = *named;
            for (int j = i; j + 2 <= argc; ++j)
                argv[j] = argv[j + 2];
            argc -= 2;
            break;
        }
    }
    return texts;
}

// This thread's processor time, in milliseconds: the wall time less the waits for the disk and the cores.
inline double threadCPUms()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The process's resident memory, in MiB.
inline double residentMiB()
{
    long pages = 0;
    if (FILE *file = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(file, "%*s %ld", &pages) != 1)
            pages = 0;
        std::fclose(file);
    }
    return static_cast<double>(pages) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

inline void report(const char *what, double figure, double target, const char *unit)
{
    std::printf("  %-52s %9.4f %s   target <= %g %s   %s\n", what, figure, unit, target, unit,
        figure <= target ? "met" : "MISSED");
}

// The machine's load averages over 1, 5 and 15 minutes.
inline std::string loadAverage()
{
    char text[64] = {};
    if (FILE *file = std::fopen("/proc/loadavg", "r")) {
        if (!std::fgets(text, sizeof text, file))
            text[0] = 0;
        std::fclose(file);
    }
    std::string load(text);
    for (int field = 0, at = 0; at < int(load.size()); ++at) {
        if (load[at] == ' ' && ++field == 3)
            return load.substr(0, at);
    }
    return load;
}

// A benchmark over a generated ledger, as it tells the main they share (LedgerBenchMain.cpp): the shape its
// ledger is generated in, which the main fills from "--transactions N" (`defaultTransactions` without) and
// "--texts"; how it opens the ledger (timed) and says what it holds; and how it prints its figures after the
// runs.
struct LedgerBenchmark {
    LedgerShape &shape;
    int defaultTransactions = 100'000;
    std::function<std::string()> open;
    std::function<void()> printFigures;
};

// Defined by each benchmark program over a generated ledger.
LedgerBenchmark ledgerBenchmark();

} // namespace BenchFigures
