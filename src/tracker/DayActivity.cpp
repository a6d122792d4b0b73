#include "DayActivity.h"

#include "Calendar.h"
#include "TransactionRecord.h"

QMap<int, DayActivity> DayActivity::inMonth(
    const QList<TransactionRecord *> &monthTransactions, const Calendar &calendar)
{
    QMap<int, DayActivity> map;
    for (const TransactionRecord *transaction : monthTransactions) {
        const TransactionKind kind = transaction->kindValue();
        if (kind == TransactionKind::transfer)
            continue;
        DayActivity &day = map[calendar.dateOf(transaction->date()).day()];
        (kind == TransactionKind::income ? day.income : day.expense) = true;
    }
    return map;
}
