#include "RecurringSchedule.h"

#include "Log.h"
#include "RecurringFrequency.h"
#include "RecurringRule.h"
#include "TransactionRecord.h"

#include <algorithm>
#include <vector>

namespace {

// The most occurrences of one rule a pass of the rules makes: a weekly rule's 19 years, a monthly one's 83.
constexpr qsizetype occurrencesPerPass = 1'000;

} // namespace

RecurringSchedule::RecurringSchedule(const Calendar &calendar)
    : m_calendar(calendar)
{ }

QDate RecurringSchedule::ruleStartDay(const RecurringRule *rule) const
{
    // A start date is the start of its day in the time zone the rule was made in, and every time zone lies
    // between UTC−12 and UTC+14. Read in a zone further west it falls late on the day before, which would
    // start a rule made on a 1st a whole month early: the day meant is the one whose midnight some time zone
    // puts at that instant.
    const QDateTime start = rule->startDate();
    const QDate day = m_calendar.dateOf(start);
    if (start == m_calendar.startOfDay(day))
        return day;
    constexpr qint64 hour = 3'600'000;
    const auto someZonesMidnight = [&start](QDate candidate) {
        const qint64 offset = start.msecsTo(QDateTime(candidate, QTime(0, 0), Qt::UTC));
        return offset >= -12 * hour && offset <= 14 * hour;
    };
    if (!someZonesMidnight(day) && someZonesMidnight(day.addDays(1)))
        return day.addDays(1);
    return day;
}

QList<QDate> RecurringSchedule::occurrenceDays(const RecurringRule *rule, QDate upTo) const
{
    QList<QDate> days;
    const QDate startDay = ruleStartDay(rule);
    if (!startDay.isValid() || !upTo.isValid())
        return days;
    // Occurrences begin with the start month, also on its days before the start date.
    const QDate first(startDay.year(), startDay.month(), 1);
    if (first > upTo)
        return days;

    if (rule->frequencyValue() == RecurringFrequency::weekly) {
        // Numbered from Sunday (1) whatever weekday the user's locale starts its weeks on.
        const int weekday = anchorWithin(RecurringFrequency::weekly, rule->anchor());
        for (QDate day = first.addDays((weekday - Calendar::weekday(first) + 7) % 7);
             day.isValid() && day <= upTo; day = day.addDays(7))
            days.append(day);
        return days;
    }

    const int step = rule->frequencyValue() == RecurringFrequency::quarterly ? 3 : 1;
    const int anchorDay = anchorWithin(rule->frequencyValue(), rule->anchor());
    // The cursor stays on the 1st, so a short month never pulls later occurrences earlier.
    for (QDate month = first; month.isValid() && month <= upTo; month = month.addMonths(step)) {
        const QDate day(month.year(), month.month(), std::min(anchorDay, month.daysInMonth()));
        if (day.isValid() && day >= first && day <= upTo)
            days.append(day);
    }
    return days;
}

QList<QDate> RecurringSchedule::openDays(const RecurringRule *rule, QDate upTo) const
{
    QList<QDate> open;
    const QList<QDate> due = occurrenceDays(rule, upTo);
    if (due.isEmpty())
        return open;

    // Days are compared as calendar dates, so neither a transaction moved within or off its day nor a
    // change of time zone makes an occurrence twice or brings back a deleted one. One flag per day of the due
    // range: a rule's transactions are marked in one pass, however many there are.
    const qint64 first = due.front().toJulianDay();
    std::vector<bool> done(static_cast<size_t>(due.back().toJulianDay() - first + 1));
    const auto markDone = [&](QDate day) {
        const qint64 offset = day.isValid() ? day.toJulianDay() - first : -1;
        if (offset >= 0 && offset < static_cast<qint64>(done.size()))
            done[static_cast<size_t>(offset)] = true;
    };
    for (const QDate day : rule->suppressedDates().value_or(QList<QDate>()))
        markDone(day);
    for (const TransactionRecord *transaction : rule->transactions())
        markDone(transaction->occurrenceDay());
    // The days the rule's transactions fall on cost a time-zone lookup each, so they are found only for
    // the days still open.
    std::vector<qint64> dates;
    for (const QDate day : due) {
        if (done[static_cast<size_t>(day.toJulianDay() - first)])
            continue;
        const QDateTime start = m_calendar.startOfDay(day);
        const QDateTime end = m_calendar.startOfDay(day.addDays(1));
        if (!start.isValid())
            continue;
        if (dates.empty() && !rule->transactions().isEmpty()) {
            for (const TransactionRecord *transaction : rule->transactions())
                dates.push_back(transaction->dateMSecsSinceEpoch());
            std::sort(dates.begin(), dates.end());
        }
        const auto holding = std::lower_bound(dates.begin(), dates.end(), start.toMSecsSinceEpoch());
        if (holding != dates.end() && end.isValid() && *holding < end.toMSecsSinceEpoch())
            continue;
        open.append(day);
    }
    return open;
}

void RecurringSchedule::settleDaysBefore(RecurringRule *rule, const QDateTime &asOf) const
{
    // A new schedule or a resume applies from the day it was made on: the days before it count as done, so
    // past months are neither doubled nor back-filled.
    suppressDays(rule, openDays(rule, m_calendar.dateOf(asOf).addDays(-1)));
}

void RecurringSchedule::suppressDays(RecurringRule *rule, const QList<QDate> &done)
{
    if (done.isEmpty())
        return;
    QList<QDate> days = rule->suppressedDates().value_or(QList<QDate>());
    days.append(done);
    rule->setSuppressedDates(days);
}

QList<QDate> RecurringSchedule::owedDays(RecurringRule *rule, QDate upTo) const
{
    QList<QDate> open = openDays(rule, upTo);
    if (open.size() > occurrencesPerPass) {
        // No rule made on a screen owes this many at once: its start date was written far in the past by
        // hand. The latest are made; the days before them count as done, so no later pass makes them.
        const qsizetype skipped = open.size() - occurrencesPerPass;
        qCWarning(Log::app(),
            "Recurring rule %lld had %lld occurrences due: made the latest %lld and counted the %lld "
            "before %s as done",
            rule->persistentModelID().row, static_cast<long long>(open.size()),
            static_cast<long long>(occurrencesPerPass), static_cast<long long>(skipped),
            qUtf8Printable(open.at(skipped).toString(Qt::ISODate)));
        suppressDays(rule, open.first(skipped));
        open.remove(0, skipped);
    }
    return open;
}

std::unique_ptr<TransactionRecord> RecurringSchedule::occurrence(RecurringRule *rule, QDate day) const
{
    auto occurrence = std::make_unique<TransactionRecord>(rule->name(), rule->amount(), rule->kindValue(),
        rule->note(), m_calendar.startOfDay(day), rule->category(), rule->account(), nullptr, rule, nullptr);
    occurrence->setOccurrenceDay(day);
    return occurrence;
}
