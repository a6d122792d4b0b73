#pragma once

#include "Calendar.h"
#include "CalendarCell.h"
#include "CalendarSymbols.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The cells of one month's grid, week by week from the locale's first weekday: the month's days, preceded by
// the previous month's last days and followed by the next month's first days up to whole weeks.
class CalendarGrid
{
public:
    // The grid of the month that holds `month`.
    CalendarGrid(const QDateTime &month, const Calendar &calendar, const CalendarSymbols &symbols);

    // "Jan, 2026" in English: the short month name and the year, never with a grouping separator.
    static QString monthTitle(
        const QDateTime &date, const Calendar &calendar, const CalendarSymbols &symbols);

    QDateTime month() const { return m_month; }
    const QList<CalendarCell> &days() const { return m_days; }
    // The one-letter weekday names, the first weekday first.
    const QStringList &weekdaySymbols() const { return m_weekdaySymbols; }

private:
    QDateTime m_month;
    QList<CalendarCell> m_days;
    QStringList m_weekdaySymbols;
};
