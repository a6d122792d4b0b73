#include "DayActivity.h"

#include "Calendar.h"
#include "TransactionRecord.h"

QMap<int, DayActivity> DayActivity::inMonth(
    const QList<TransactionRecord *> &monthTransactions, const Calendar &calendar)
{
    QMap<int, DayActivity> map;
    // The records come day by day: the bounds of a record's day are worked out once for the records after it
    // on that day, rather than the day of every record in the time zone.
    qint64 dayStart = 0;
    qint64 dayEnd = 0;
    int dayOfMonth = 0;
    for (const TransactionRecord *transaction : monthTransactions) {
        const TransactionKind kind = transaction->kindValue();
        if (kind == TransactionKind::transfer)
            continue;
        const qint64 instant = transaction->dateMSecsSinceEpoch();
        if (instant < dayStart || instant >= dayEnd) {
            const QDate date = calendar.dateOf(transaction->date());
            const QDateTime start = calendar.startOfDay(date);
            const QDateTime end = calendar.startOfDay(date.addDays(1));
            const bool bounded = start.isValid() && end.isValid();
            dayStart = bounded ? start.toMSecsSinceEpoch() : instant;
            dayEnd = bounded ? end.toMSecsSinceEpoch() : instant;
            dayOfMonth = date.day();
        }
        DayActivity &day = map[dayOfMonth];
        (kind == TransactionKind::income ? day.income : day.expense) = true;
    }
    return map;
}
