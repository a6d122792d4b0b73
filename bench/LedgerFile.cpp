#include "LedgerGenerator.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QStringList>

#include <cstdio>

// Writes a generated ledger to a new store file, running up to now so that the calendar opens on months
// full of entries: bench_ledger_file PATH [TRANSACTIONS].
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: bench_ledger_file PATH [TRANSACTIONS]\n");
        return 2;
    }
    LedgerShape shape;
    if (arguments.size() > 2)
        shape.transactions = arguments.at(2).toInt();
    shape.end = QDateTime::currentDateTimeUtc();
    QString error;
    if (!LedgerGenerator::write(arguments.at(1), shape, &error)) {
        std::fprintf(stderr, "Could not write the ledger: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
