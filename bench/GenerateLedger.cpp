#include "LedgerGenerator.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cstdio>
#include <cstdlib>

// bench_generate_ledger <path> <transactions> [repeated|distinct]: writes a generated store file, for
// benchmarks of the whole application. The ledger runs up to today, so the months the panel opens on hold
// records.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    bool ok = false;
    const int transactions = arguments.size() >= 3 ? arguments.at(2).toInt(&ok) : 0;
    const auto texts = arguments.size() == 4 ? LedgerGenerator::textsNamed(arguments.at(3))
        : arguments.size() == 3              ? std::optional(LedgerShape::Texts::repeated)
                                             : std::nullopt;
    if (!ok || transactions < 0 || !texts) {
        std::fprintf(stderr, "usage: bench_generate_ledger <path> <transactions> [repeated|distinct]\n");
        return 2;
    }
    LedgerShape shape { .transactions = transactions, .texts = *texts };
    shape.end = QDateTime(QDate::currentDate().addDays(1), QTime(0, 0), Qt::UTC);
    QString error;
    if (!LedgerGenerator::write(arguments.at(1), shape, &error)) {
        std::fprintf(stderr, "Could not generate the ledger: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
