#pragma once

#include <QString>
#include <QStringList>

#include <utility>

class CurrencyRules;
class DateLabels;
class QTimeZone;
class RecurringRule;

// The one line under a recurring rule's name that says when it repeats, on which account, and whether it is
// paused: "Monthly on the 1st · Bank", "Weekly on Friday · Cash (EUR) · paused".
class RuleSummary
{
public:
    // weekdayNames: the seven full names, from Sunday.
    RuleSummary(const QStringList &weekdayNames, bool speaksMultiple);

    QString text(const RecurringRule &rule) const;
    // Where the account's name lies in text(rule), as its first character and its length (none without an
    // account): the name gives way on a narrow row, never the state after it.
    std::pair<qsizetype, qsizetype> accountNameSpan(const RecurringRule &rule) const;

    // "st", "nd", "rd" or "th" after the day of the month.
    static QString ordinalSuffix(int day);
    // The locale's full weekday names from Sunday, whatever day its weeks start on: the anchor of a weekly
    // rule counts from Sunday (1) to Saturday (7).
    static QStringList weekdayNames(const DateLabels &labels, const QTimeZone &timeZone);

private:
    QString schedule(const RecurringRule &rule) const;

    QStringList m_weekdayNames;
    bool m_speaksMultiple;
};
