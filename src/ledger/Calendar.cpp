/*
 * Moves between UTC instants and calendar dates in one time zone. Each question about an instant
 * turns it into the zone's local time first, does the date arithmetic there and hands the result
 * back as UTC. The day overload of startOfDay() carries the other one and monthInterval(), so its
 * handling of skipped days reaches both.
 */
#include "Calendar.h"

// An invalid zone is replaced by UTC here, so the conversions below need no check of their own.
Calendar::Calendar(const QTimeZone &timeZone)
    : m_timeZone(timeZone.isValid() ? timeZone : QTimeZone::utc())
{ }

Calendar Calendar::current()
{
    return Calendar(QTimeZone::systemTimeZone());
}

QDate Calendar::dateOf(const QDateTime &instant) const
{
    return instant.toTimeZone(m_timeZone).date();
}

QDateTime Calendar::startOfDay(QDate day) const
{
    const QDateTime start = day.startOfDay(m_timeZone);
    // A day that is itself invalid leaves here as an invalid date-time; only a real day without a
    // single local moment goes on to the search.
    if (start.isValid() || !day.isValid())
        return start.toUTC();
    // A time zone that skipped the whole day (Samoa, 30 December 2011): the transition that jumped over it
    // is the first moment after the gap. Local midnight lies within a day and a half of UTC midnight.
    const QDateTime from = QDateTime(day, QTime(0, 0), Qt::UTC).addSecs(-36 * 3600);
    // For 30 December 2011 the window runs from 28 December 12:00 UTC to 31 December 12:00 UTC.
    const QDateTime to = from.addSecs(72 * 3600);
    for (const QTimeZone::OffsetData &transition : m_timeZone.transitions(from, to)) {
        // The millisecond before the transition shows the date left behind. In Samoa that is 29
        // December, and the transition itself is already 31 December, so 30 December lies strictly
        // between them. An ordinary clock change has no date between its two sides and is passed
        // over.
        const QDate before = transition.atUtc.addMSecs(-1).toTimeZone(m_timeZone).date();
        if (before < day && transition.atUtc.toTimeZone(m_timeZone).date() > day)
            return transition.atUtc.toUTC();
    }
    // Still invalid at this point: callers have to check, as monthInterval() does.
    return start;
}

QDateTime Calendar::startOfDay(const QDateTime &instant) const
{
    return startOfDay(dateOf(instant));
}

bool Calendar::isSameDay(const QDateTime &a, const QDateTime &b) const
{
    return dateOf(a) == dateOf(b);
}

std::optional<QDateTime> Calendar::addingDays(const QDateTime &instant, int days) const
{
    // Added to the local time, not as 24-hour steps: across a clock change 09:00 stays 09:00,
    // though the UTC distance is 23 or 25 hours.
    const QDateTime result = instant.toTimeZone(m_timeZone).addDays(days);
    if (!result.isValid())
        return std::nullopt;
    return result.toUTC();
}

std::optional<QDateTime> Calendar::addingMonths(const QDateTime &instant, int months) const
{
    // 31 January plus one month gives 28 February, or 29 in a leap year.
    const QDateTime result = instant.toTimeZone(m_timeZone).addMonths(months);
    if (!result.isValid())
        return std::nullopt;
    return result.toUTC();
}

std::optional<std::pair<QDateTime, QDateTime>> Calendar::monthInterval(const QDateTime &instant) const
{
    const QDate day = dateOf(instant);
    if (!day.isValid())
        return std::nullopt;
    const QDate first(day.year(), day.month(), 1);
    const QDateTime start = startOfDay(first);
    // Stepping from the first of the month also crosses the year: for December the end is the
    // start of 1 January.
    const QDateTime end = startOfDay(first.addMonths(1));
    if (!start.isValid() || !end.isValid())
        return std::nullopt;
    return std::pair { start, end };
}

// Sunday gives 7 % 7 + 1 = 1, Monday 2 and Saturday 7. The day must be valid: Qt's 0 for a null
// date would come out as 1 too.
int Calendar::weekday(QDate day)
{
    // Qt counts from Monday (1) to Sunday (7).
    return day.dayOfWeek() % 7 + 1;
}
