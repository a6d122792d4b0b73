#include "BenchFigures.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <cstdio>

// The main of every benchmark over a generated ledger: the ledger's shape from the arguments, the ledger
// opened, the benchmarks run, then their figures.
int main(int argc, char **argv)
{
    using namespace BenchFigures;
    const LedgerBenchmark bench = ledgerBenchmark();
    bench.shape.transactions = takeTransactionCount(argc, argv, bench.defaultTransactions);
    bench.shape.texts = takeTexts(argc, argv);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QElapsedTimer timer;
    timer.start();
    const std::string opened = bench.open();
    std::printf("Generated and opened the ledger in %.0f ms: %s\n", static_cast<double>(timer.elapsed()),
        opened.c_str());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nLedger of %d generated transactions (%s names and notes), load %s, medians:\n",
        bench.shape.transactions, LedgerGenerator::textsName(bench.shape.texts), loadAverage().c_str());
    bench.printFigures();
    return 0;
}
