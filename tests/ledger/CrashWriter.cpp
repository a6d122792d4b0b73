#include "ExpenseStore.h"

#include <QCoreApplication>

#include <cstdio>

// Adds transactions to the store file named on the command line until it is killed, printing the number of
// each one whose save has returned.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ExpenseStore::Options options;
    options.storeURL = QCoreApplication::arguments().value(1);
    options.calendar = Calendar(QTimeZone::utc());
    ExpenseStore store(options);
    if (!store.dataFileWarning().isEmpty())
        return 1;
    const int first = static_cast<int>(store.transactions().size());
    for (int i = first;; ++i) {
        if (!store.addTransaction(QStringLiteral("T%1").arg(i), i, TransactionKind::expense, {},
                QDateTime::currentDateTimeUtc(), nullptr, nullptr, nullptr, nullptr))
            return 2;
        std::printf("%d\n", i);
        std::fflush(stdout);
    }
}
