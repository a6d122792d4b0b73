#pragma once

#include <QList>
#include <QMap>

class Calendar;
class TransactionRecord;

// Whether a day of the month saw money come in or go out; transfers count as neither.
struct DayActivity {
    bool income = false;
    bool expense = false;

    // By day of the month (1 to 31); a day is present only when one of its flags is set.
    static QMap<int, DayActivity> inMonth(
        const QList<TransactionRecord *> &monthTransactions, const Calendar &calendar);

    friend bool operator==(const DayActivity &, const DayActivity &) = default;
};
