#pragma once

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

#include <optional>
#include <utility>

// The Gregorian calendar in one time zone: every day, week and month boundary of the ledger.
// Instants go in and come out as UTC date-times; days are calendar dates in the zone.
class Calendar
{
public:
    explicit Calendar(const QTimeZone &timeZone);
    // The user's calendar: the system's time zone.
    static Calendar current();

    QTimeZone timeZone() const { return m_timeZone; }

    // The calendar date on which the instant falls.
    QDate dateOf(const QDateTime &instant) const;
    // The first instant of the day (midnight, or the first moment after a gap that swallowed it).
    QDateTime startOfDay(QDate day) const;
    QDateTime startOfDay(const QDateTime &instant) const;
    bool isSameDay(const QDateTime &a, const QDateTime &b) const;

    // The same time of day so many days or months later (a month's missing day becomes its last day);
    // none when the calendar cannot say.
    std::optional<QDateTime> addingDays(const QDateTime &instant, int days) const;
    std::optional<QDateTime> addingMonths(const QDateTime &instant, int months) const;

    // From the first instant of the instant's month up to, not including, the first instant of the next.
    std::optional<std::pair<QDateTime, QDateTime>> monthInterval(const QDateTime &instant) const;

    // 1 for Sunday up to 7 for Saturday.
    static int weekday(QDate day);

private:
    QTimeZone m_timeZone;
};
