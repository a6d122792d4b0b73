#include "LedgerGenerator.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cstdio>
#include <cstdlib>

// bench_generate_ledger <path> <transactions> [repeated|distinct] [--homebank <file.xhb>]: writes a generated
// store file, for benchmarks of the whole application, and with --homebank the same records as a HomeBank
// file beside it, for comparing with that application. The ledger runs up to today, so the months the panel
// opens on hold records.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    QString homeBank;
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--homebank"));
        at > 0 && at + 1 < arguments.size()) {
        homeBank = arguments.at(at + 1);
        arguments.remove(at, 2);
    }
    bool ok = false;
    const int transactions = arguments.size() >= 3 ? arguments.at(2).toInt(&ok) : 0;
    LedgerShape shape { .transactions = transactions };
    if (arguments.size() == 4) {
        const auto texts = LedgerGenerator::textsNamed(arguments.at(3));
        ok = ok && texts;
        shape.texts = texts.value_or(shape.texts);
    }
    if (!ok || transactions < 0 || arguments.size() > 4 || arguments.contains(QStringLiteral("--homebank"))) {
        std::fprintf(stderr,
            "usage: bench_generate_ledger <path> <transactions> [repeated|distinct]\n"
            "                             [--homebank <file.xhb>]\n");
        return 2;
    }
    shape.end = QDateTime(QDate::currentDate().addDays(1), QTime(0, 0), Qt::UTC);
    QString error;
    if (!LedgerGenerator::write(arguments.at(1), shape, &error)) {
        std::fprintf(stderr, "Could not generate the ledger: %s\n", qPrintable(error));
        return 1;
    }
    if (!homeBank.isEmpty() && !LedgerGenerator::writeHomeBank(homeBank, shape, &error)) {
        std::fprintf(stderr, "Could not write the HomeBank file: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
