#pragma once

#include "Locale.h"

#include <QString>
#include <QStringList>

// What a locale's calendar names and orders: the first day of the week and the short names of weekdays and
// months.
class CalendarSymbols
{
public:
    // `firstWeekday` 1 for Sunday up to 7 for Saturday; weekday symbols start with Sunday, month symbols with
    // January.
    CalendarSymbols(int firstWeekday, const QStringList &veryShortWeekdaySymbols,
        const QStringList &shortMonthSymbols, const QStringList &veryShortMonthSymbols = {});
    static CalendarSymbols of(const Locale &locale);

    int firstWeekday() const { return m_firstWeekday; }
    // One letter each in English.
    const QStringList &veryShortWeekdaySymbols() const { return m_veryShortWeekdaySymbols; }
    // "Jan" in English.
    const QStringList &shortMonthSymbols() const { return m_shortMonthSymbols; }
    // One letter each in English: "M" for March.
    const QStringList &veryShortMonthSymbols() const { return m_veryShortMonthSymbols; }

private:
    int m_firstWeekday;
    QStringList m_veryShortWeekdaySymbols;
    QStringList m_shortMonthSymbols;
    QStringList m_veryShortMonthSymbols;
};
