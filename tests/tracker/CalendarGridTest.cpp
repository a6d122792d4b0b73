/*
 * Checks the month grid that CalendarGrid builds from an instant, a Calendar with its time zone,
 * and a CalendarSymbols that gives the first weekday and the names. A table of months fixes how
 * many cells lead the month and how many there are in all. Two further tests use zones where local
 * days are irregular, since a cell carries both a calendar date and the instant at which that day
 * starts. The last two cover the weekday letters and the month title, which depend on the locale
 * and on the calendar's zone.
 */
#include "CalendarGrid.h"

#include <gtest/gtest.h>

namespace {

const Calendar utcCalendar { QTimeZone::utc() };

// Weekdays are numbered from 1 for Sunday, so 2 means Monday. The letters are given Sunday first
// whatever `firstWeekday` is.
CalendarSymbols symbolsStartingOn(int firstWeekday)
{
    return CalendarSymbols(firstWeekday, { u"S"_qs, u"M"_qs, u"T"_qs, u"W"_qs, u"T"_qs, u"F"_qs, u"S"_qs },
        { u"Jan"_qs, u"Feb"_qs, u"Mar"_qs, u"Apr"_qs, u"May"_qs, u"Jun"_qs, u"Jul"_qs, u"Aug"_qs, u"Sep"_qs,
            u"Oct"_qs, u"Nov"_qs, u"Dec"_qs });
}

// `lead` is the number of cells before the 1st, and `cells` is lead plus the month's days, rounded
// up to whole weeks. August 2026 with Sunday first has 6 + 31 = 37, which needs 42 cells; February
// 2026 has 0 + 28 and stays at 28.
struct GridCase {
    const char *label;
    int year;
    int month;
    int firstWeekday;
    int lead;
    int cells;
};

const GridCase gridCases[] = {
    { "Sunday start, Sunday first (Sep 2024)", 2024, 9, 1, 0, 35 },
    { "Monday start, Sunday first (Jan 2024)", 2024, 1, 1, 1, 35 },
    { "Tuesday start, Sunday first (Oct 2024)", 2024, 10, 1, 2, 35 },
    { "Wednesday start, Sunday first (May 2024)", 2024, 5, 1, 3, 35 },
    { "Thursday start, Sunday first, leap February (Feb 2024)", 2024, 2, 1, 4, 35 },
    { "Friday start, Sunday first (Mar 2024)", 2024, 3, 1, 5, 42 },
    { "Saturday start, Sunday first (Jun 2024)", 2024, 6, 1, 6, 42 },
    { "28-day February on the first weekday fills four rows (Feb 2026)", 2026, 2, 1, 0, 28 },
    { "common February (Feb 2023)", 2023, 2, 1, 3, 35 },
    { "31 days after six leading days (Aug 2026)", 2026, 8, 1, 6, 42 },
    { "Monday first, Saturday start (Aug 2026)", 2026, 8, 2, 5, 42 },
    { "Monday first, Sunday start (Sep 2024)", 2024, 9, 2, 6, 42 },
    { "Monday first, Monday start (Jan 2024)", 2024, 1, 2, 0, 35 },
    { "Monday first, 28-day February on a Monday (Feb 2021)", 2021, 2, 2, 0, 28 },
    { "Monday first, leap February (Feb 2024)", 2024, 2, 2, 3, 35 },
};

TEST(CalendarGrid, CellsRunFromTheFirstWeekdayToWholeWeeks)
{
    for (const GridCase &row : gridCases) {
        SCOPED_TRACE(row.label);
        const QDate first(row.year, row.month, 1);
        // Any instant of the month builds the same grid.
        const QDateTime inMonth(first.addDays(first.daysInMonth() - 1), QTime(23, 59), Qt::UTC);
        const CalendarGrid grid(inMonth, utcCalendar, symbolsStartingOn(row.firstWeekday));

        EXPECT_EQ(grid.month(), inMonth);
        ASSERT_EQ(grid.days().size(), row.cells);
        // The walk starts `lead` days before the 1st. For September 2024 with Monday first that is
        // 26 August, six days earlier.
        QDate expected = first.addDays(-row.lead);
        for (qsizetype i = 0; i < grid.days().size(); ++i, expected = expected.addDays(1)) {
            const CalendarCell &cell = grid.days().at(i);
            EXPECT_EQ(cell.date, utcCalendar.startOfDay(expected)) << "cell " << i;
            EXPECT_EQ(cell.inMonth, expected.month() == row.month) << "cell " << i;
        }
        EXPECT_EQ(Calendar::weekday(utcCalendar.dateOf(grid.days().first().date)), row.firstWeekday);
    }
}

TEST(CalendarGrid, CellsStartTheirDayInTheCalendarsZone)
{
    const Calendar berlin(QTimeZone("Europe/Berlin"));
    // March 2024 has the spring-forward night on the 31st.
    const CalendarGrid grid(
        QDateTime(QDate(2024, 3, 10), QTime(12, 0), Qt::UTC), berlin, symbolsStartingOn(2));
    for (const CalendarCell &cell : grid.days())
        EXPECT_EQ(cell.date.toTimeZone(berlin.timeZone()).time(), QTime(0, 0))
            << cell.date.toString(Qt::ISODate).toStdString();
    // The 1st is a Friday, so 4 leading days and 31 of the month fill exactly five weeks, and the
    // short day is the last cell.
    EXPECT_EQ(grid.days().size(), 35);
}

TEST(CalendarGrid, ADaySkippedByTheTimeZoneKeepsItsCellAndNumber)
{
    // Samoa skipped 30 December 2011; its cell starts with the first moment after the gap.
    const Calendar apia(QTimeZone("Pacific/Apia"));
    const CalendarGrid grid(
        QDateTime(QDate(2011, 12, 10), QTime(12, 0), Qt::UTC), apia, symbolsStartingOn(1));
    // 1 December 2011 was a Thursday, so with Sunday first four days of November lead the grid.
    QDate expected(2011, 11, 27);
    for (const CalendarCell &cell : grid.days()) {
        EXPECT_EQ(cell.day, expected);
        EXPECT_TRUE(cell.date.isValid()) << expected.toString(Qt::ISODate).toStdString();
        expected = expected.addDays(1);
    }
    // Row 33 is 27 November plus 33 days. Samoa was ten hours behind UTC when the 29th ended, so
    // the gap lies at 10:00 UTC on the 30th. Local midnight of the 31st is that same instant,
    // which is why a cell needs `day` beside `date`.
    EXPECT_EQ(grid.days().at(33).date, QDateTime(QDate(2011, 12, 30), QTime(10, 0), Qt::UTC));
}

TEST(CalendarGrid, WeekdaySymbolsFollowTheLocale)
{
    const auto joined = [](const Locale &locale) {
        return CalendarGrid(
            QDateTime(QDate(2024, 3, 1), QTime(12, 0), Qt::UTC), utcCalendar, CalendarSymbols::of(locale))
            .weekdaySymbols()
            .join(u' ');
    };
    EXPECT_EQ(joined(Locale(u"en_US"_qs)), u"S M T W T F S"_qs);
    EXPECT_EQ(joined(Locale(u"en_GB"_qs)), u"M T W T F S S"_qs);
    // The encoding suffix of a POSIX locale name must not keep the language and region from being
    // recognised.
    EXPECT_EQ(joined(Locale(u"de_DE.UTF-8"_qs)), u"M D M D F S S"_qs);
    EXPECT_EQ(CalendarSymbols::of(Locale(u"en_US"_qs)).firstWeekday(), 1);
    EXPECT_EQ(CalendarSymbols::of(Locale(u"de_DE"_qs)).firstWeekday(), 2);
}

TEST(CalendarGrid, MonthTitleIsTheShortNameAndTheYearWithoutGrouping)
{
    const CalendarSymbols english = CalendarSymbols::of(Locale(u"en_US"_qs));
    for (int day : { 1, 15, 31 })
        EXPECT_EQ(CalendarGrid::monthTitle(
                      QDateTime(QDate(2026, 1, day), QTime(0, 0), Qt::UTC), utcCalendar, english),
            u"Jan, 2026"_qs);
    // A year of five digits shows whether grouping is applied: formatted as an English number it
    // would read 12,026.
    EXPECT_EQ(
        CalendarGrid::monthTitle(QDateTime(QDate(12026, 9, 3), QTime(0, 0), Qt::UTC), utcCalendar, english),
        u"Sep, 12026"_qs);
    // The month is the calendar's: the last evening of January in UTC is already February in Tokyo.
    EXPECT_EQ(CalendarGrid::monthTitle(QDateTime(QDate(2026, 1, 31), QTime(20, 0), Qt::UTC),
                  Calendar(QTimeZone("Asia/Tokyo")), english),
        u"Feb, 2026"_qs);
}

} // namespace
