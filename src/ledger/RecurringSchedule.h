#pragma once

#include "Calendar.h"

#include <QDate>
#include <QDateTime>
#include <QList>

#include <memory>

class RecurringRule;
class TransactionRecord;

// When a recurring rule is due and which of its days it still owes: a day is done when it is suppressed, is
// the occurrence day of one of the rule's transactions or holds one. Days are the calendar's.
class RecurringSchedule
{
public:
    explicit RecurringSchedule(const Calendar &calendar);

    // The day the rule starts on, wherever the calendar's time zone lies.
    QDate ruleStartDay(const RecurringRule *rule) const;
    QList<QDate> occurrenceDays(const RecurringRule *rule, QDate upTo) const;
    // The due days up to upTo that the rule has neither made nor had suppressed.
    QList<QDate> openDays(const RecurringRule *rule, QDate upTo) const;
    // The open days up to upTo the rule is to be made on now. Of more than a pass makes, the earliest are
    // suppressed instead.
    QList<QDate> owedDays(RecurringRule *rule, QDate upTo) const;
    // The rule's transaction for the day.
    std::unique_ptr<TransactionRecord> occurrence(RecurringRule *rule, QDate day) const;
    // Counts the open days before asOf's day as done.
    void settleDaysBefore(RecurringRule *rule, const QDateTime &asOf) const;
    static void suppressDays(RecurringRule *rule, const QList<QDate> &done);

private:
    const Calendar &m_calendar;
};
