#pragma once

#include "Calendar.h"

#include <QByteArrayView>
#include <QString>

#include <functional>
#include <vector>

class TransactionRecord;

// Transactions as comma-separated text in UTF-8, under the header line and without a line feed after the last
// line: dates are the calendar's days, and an account without a code of its own writes the fallback currency.
class CSVExport
{
public:
    CSVExport(const Calendar &calendar, QString fallbackCurrency);

    // The lines of the transactions in the order given, in pieces of some tens of thousands of bytes that end
    // where lines end, each handed to `write` as soon as it is made. Stops at the first piece `write`
    // refuses: false.
    bool write(const std::vector<const TransactionRecord *> &ordered,
        const std::function<bool(QByteArrayView)> &write) const;

private:
    const Calendar &m_calendar;
    QString m_fallbackCurrency;
};
