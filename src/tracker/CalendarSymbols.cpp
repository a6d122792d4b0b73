/*
 * Reads a locale's weekday and month names and its first day of the week from ICU and keeps them
 * as Qt strings. The names and the first weekday come from two separate ICU objects, so either can
 * fail without costing the other. A failed lookup leaves empty name lists or a week starting on
 * Sunday.
 */
#include "CalendarSymbols.h"

#include <unicode/calendar.h>
#include <unicode/dtfmtsym.h>

#include <memory>

namespace {

QString qString(const icu::UnicodeString &text)
{
    // The length is passed because ICU's buffer need not end in a null character.
    return QString::fromUtf16(text.getBuffer(), text.length());
}

// `count` is the length of the whole array, not the number of items wanted: 8 with `from` 1 gives
// the seven items 1 to 7.
QStringList strings(const icu::UnicodeString *items, int32_t count, int32_t from)
{
    QStringList result;
    for (int32_t i = from; i < count; ++i)
        result.append(qString(items[i]));
    return result;
}

} // namespace

// A first weekday outside 1 to 7 becomes 1, Sunday, so firstWeekday() stays in range for its
// callers.
CalendarSymbols::CalendarSymbols(int firstWeekday, const QStringList &veryShortWeekdaySymbols,
    const QStringList &shortMonthSymbols, const QStringList &veryShortMonthSymbols)
    : m_firstWeekday(firstWeekday >= 1 && firstWeekday <= 7 ? firstWeekday : 1)
    , m_veryShortWeekdaySymbols(veryShortWeekdaySymbols)
    , m_shortMonthSymbols(shortMonthSymbols)
    , m_veryShortMonthSymbols(veryShortMonthSymbols)
{ }

CalendarSymbols CalendarSymbols::of(const Locale &locale)
{
    const icu::Locale icuLocale = locale.icuLocale(Locale::Category::Time);
    UErrorCode status = U_ZERO_ERROR;
    const icu::DateFormatSymbols symbols(icuLocale, status);
    QStringList weekdays;
    QStringList months;
    QStringList monthInitials;
    if (U_SUCCESS(status)) {
        int32_t count = 0;
        // ICU's weekday arrays keep an empty slot before Sunday.
        const icu::UnicodeString *days
            = symbols.getWeekdays(count, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::NARROW);
        weekdays = strings(days, count, 1);
        const icu::UnicodeString *names
            = symbols.getMonths(count, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::ABBREVIATED);
        months = strings(names, count, 0);
        const icu::UnicodeString *initials
            = symbols.getMonths(count, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::NARROW);
        monthInitials = strings(initials, count, 0);
    }

    // ICU calls do nothing when handed a failed status, so an error from the names must be cleared
    // before the calendar is created.
    status = U_ZERO_ERROR;
    const std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(icuLocale, status));
    int firstWeekday = 1;
    if (calendar && U_SUCCESS(status)) {
        // ICU numbers the days from 1 for Sunday to 7 for Saturday, the same as `firstWeekday`, so
        // the value needs no shift.
        const UCalendarDaysOfWeek first = calendar->getFirstDayOfWeek(status);
        if (U_SUCCESS(status))
            firstWeekday = int(first);
    }
    return CalendarSymbols(firstWeekday, weekdays, months, monthInitials);
}
