/*
 * Words a rule's subtitle as schedule, account and paused mark, and measures where the account's
 * name lies in it. accountNameSpan() counts from the same schedule() and separator that text()
 * joins, so any change to the front of the line has to be made in both.
 */
#include "RuleSummary.h"

#include "AccountRecord.h"
#include "DateLabels.h"
#include "HeldRecords.h"
#include "RecurringRule.h"

#include <QTimeZone>

namespace {

constexpr QStringView separator = u" · ";

} // namespace

RuleSummary::RuleSummary(const QStringList &weekdayNames, bool speaksMultiple)
    : m_weekdayNames(weekdayNames)
    , m_speaksMultiple(speaksMultiple)
{ }

QString RuleSummary::text(const RecurringRule &rule) const
{
    const QString paused = rule.isActive() ? QString() : QStringLiteral(" · paused");
    QString accountPart = QStringLiteral("No account");
    if (const AccountRecord *account = heldRecord(rule.account())) {
        accountPart = account->name();
        if (m_speaksMultiple && account->currencyCode())
            accountPart += u" (" + *account->currencyCode() + u")";
    }
    return schedule(rule) + separator + accountPart + paused;
}

std::pair<qsizetype, qsizetype> RuleSummary::accountNameSpan(const RecurringRule &rule) const
{
    const AccountRecord *account = heldRecord(rule.account());
    if (!account)
        return { -1, 0 };
    // For "Monthly on the 1st · Bank" the schedule is 18 characters and the separator 3, giving {
    // 21, 4 }. A currency code in brackets stays outside the span.
    return { schedule(rule).size() + separator.size(), account->name().size() };
}

QString RuleSummary::schedule(const RecurringRule &rule) const
{
    const RecurringFrequency frequency = rule.frequencyValue();
    // Brought into range just as RuleForm does, so the line and the form name the same day.
    const int anchor = anchorWithin(frequency, rule.anchor());
    switch (frequency) {
    case RecurringFrequency::monthly:
        return u"Monthly on the " + QString::number(anchor) + ordinalSuffix(anchor);
    case RecurringFrequency::quarterly:
        return u"Every 3 months on the " + QString::number(anchor) + ordinalSuffix(anchor);
    case RecurringFrequency::weekly:
        // Anchor 6 reads entry 5, Friday; value() gives empty text should the names be missing.
        return u"Weekly on " + m_weekdayNames.value(anchor - 1);
    }
    return {};
}

// The teens need no case of their own: 11, 12 and 13 fall to the default and get "th".
QString RuleSummary::ordinalSuffix(int day)
{
    switch (day) {
    case 1:
    case 21:
    case 31:
        return QStringLiteral("st");
    case 2:
    case 22:
        return QStringLiteral("nd");
    case 3:
    case 23:
        return QStringLiteral("rd");
    default:
        return QStringLiteral("th");
    }
}

QStringList RuleSummary::weekdayNames(const DateLabels &labels, const QTimeZone &timeZone)
{
    // 1 January 2023 was a Sunday; noon keeps every day whole in any zone.
    const QDate sunday(2023, 1, 1);
    QStringList names;
    for (int offset = 0; offset < 7; ++offset)
        names.append(labels.weekdayName(QDateTime(sunday.addDays(offset), QTime(12, 0), timeZone)));
    return names;
}
