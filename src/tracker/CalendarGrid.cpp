/*
 * Lays out one month as whole weeks, padding both ends with days of the neighbouring months, and
 * builds the month's title.
 */
#include "CalendarGrid.h"

CalendarGrid::CalendarGrid(const QDateTime &month, const Calendar &calendar, const CalendarSymbols &symbols)
    : m_month(month)
{
    const int first = symbols.firstWeekday();
    m_weekdaySymbols = symbols.veryShortWeekdaySymbols();
    // `first` counts from 1: with 2, the list starts at its second name and the first moves to the
    // end.
    if (m_weekdaySymbols.size() == 7)
        m_weekdaySymbols = m_weekdaySymbols.mid(first - 1) + m_weekdaySymbols.mid(0, first - 1);

    const QDate firstDay = [&] {
        const auto interval = calendar.monthInterval(month);
        return calendar.dateOf(interval ? interval->first : month);
    }();
    // An invalid date has month 0 and year 0 and stays invalid when days are added, so the month
    // loop below would never end.
    if (!firstDay.isValid())
        return;

    // Adding 7 keeps the remainder from going negative: weekday 1 with `first` 2 gives 6 leading
    // days.
    const int lead = (Calendar::weekday(firstDay) - first + 7) % 7;
    for (int k = lead; k >= 1; --k)
        m_days.append({ calendar.startOfDay(firstDay.addDays(-k)), false, firstDay.addDays(-k) });
    QDate cursor = firstDay;
    for (; cursor.month() == firstDay.month() && cursor.year() == firstDay.year(); cursor = cursor.addDays(1))
        m_days.append({ calendar.startOfDay(cursor), true, cursor });
    // The cursor already stands on the next month's first day. 6 leading days and 30 of the month
    // make 36, so 6 more are added; a full last week gets none.
    for (; m_days.size() % 7 != 0; cursor = cursor.addDays(1))
        m_days.append({ calendar.startOfDay(cursor), false, cursor });
}

QString CalendarGrid::monthTitle(
    const QDateTime &date, const Calendar &calendar, const CalendarSymbols &symbols)
{
    const QDate day = calendar.dateOf(date);
    // An invalid date is titled as month 1 of year 0.
    const int month = day.isValid() ? day.month() : 1;
    const int year = day.isValid() ? day.year() : 0;
    const QStringList &names = symbols.shortMonthSymbols();
    const QString name = month - 1 < names.size() ? names.at(month - 1) : QString::number(month);
    return name + u", " + QString::number(year);
}
