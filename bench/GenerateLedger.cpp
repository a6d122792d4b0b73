#include "LedgerGenerator.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cstdio>
#include <cstdlib>

// bench_generate_ledger <path> <transactions>: writes a generated store file, for benchmarks of the
// whole application. The ledger runs up to today, so the months the panel opens on hold records.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    bool ok = false;
    const int transactions = arguments.size() == 3 ? arguments.at(2).toInt(&ok) : 0;
    if (!ok || transactions < 0) {
        std::fprintf(stderr, "usage: bench_generate_ledger <path> <transactions>\n");
        return 2;
    }
    LedgerShape shape { .transactions = transactions };
    shape.end = QDateTime(QDate::currentDate().addDays(1), QTime(0, 0), Qt::UTC);
    QString error;
    if (!LedgerGenerator::write(arguments.at(1), shape, &error)) {
        std::fprintf(stderr, "Could not generate the ledger: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
