/*
 * Keeps a recurring rule's fields, with kind and frequency held as text and turned back into enum
 * values on reading. The setters go through write(), so a managed rule's context is told before
 * and after the assignment. Snapshots copy the whole field block, category and account pointers
 * included, but not the list of transactions the rule has made.
 */
#include "RecurringRule.h"

RecurringRule::RecurringRule(const QString &name, const Decimal &amount, TransactionKind kind,
    const QString &note, RecurringFrequency frequency, int anchor, const QDateTime &startDate,
    CategoryRecord *category, AccountRecord *account)
{
    // Assigned without write(): a record under construction is detached, so there is no context to
    // tell.
    m_fields.name = name;
    m_fields.amount = amount;
    m_fields.kind = rawName(kind);
    m_fields.note = note;
    m_fields.frequency = rawName(frequency);
    // Kept as given, even out of range; RecurringSchedule limits it with anchorWithin() when it
    // works out the days.
    m_fields.anchor = anchor;
    m_fields.startDate = startDate.toMSecsSinceEpoch();
    m_fields.suppressedDates = QList<QDate>();
    m_fields.isActive = true;
    m_fields.category = category;
    m_fields.account = account;
}

void RecurringRule::setName(const QString &name)
{
    write(m_fields.name, name);
}

void RecurringRule::setAmount(const Decimal &amount)
{
    write(m_fields.amount, amount);
}

void RecurringRule::setKind(const QString &kind)
{
    write(m_fields.kind, kind);
}

TransactionKind RecurringRule::kindValue() const
{
    // Unknown text stays in the field as it is; only this reading of it falls back to expense.
    return transactionKindFromRawName(m_fields.kind).value_or(TransactionKind::expense);
}

void RecurringRule::setKindValue(TransactionKind kind)
{
    setKind(rawName(kind));
}

void RecurringRule::setNote(const QString &note)
{
    write(m_fields.note, note);
}

void RecurringRule::setFrequency(const QString &frequency)
{
    write(m_fields.frequency, frequency);
}

RecurringFrequency RecurringRule::frequencyValue() const
{
    return recurringFrequencyFromRawName(m_fields.frequency).value_or(RecurringFrequency::monthly);
}

void RecurringRule::setFrequencyValue(RecurringFrequency frequency)
{
    setFrequency(rawName(frequency));
}

void RecurringRule::setAnchor(int anchor)
{
    write(m_fields.anchor, anchor);
}

QDateTime RecurringRule::startDate() const
{
    return QDateTime::fromMSecsSinceEpoch(m_fields.startDate, Qt::UTC);
}

void RecurringRule::setStartDate(const QDateTime &startDate)
{
    write(m_fields.startDate, startDate.toMSecsSinceEpoch());
}

void RecurringRule::setSuppressedDates(const std::optional<QList<QDate>> &days)
{
    // Replaces the whole list, so a caller that wants to add days must pass the old ones too, as
    // RecurringSchedule::suppressDays() does.
    write(m_fields.suppressedDates, days);
}

void RecurringRule::setIsActive(bool isActive)
{
    write(m_fields.isActive, isActive);
}

void RecurringRule::setCategory(CategoryRecord *category)
{
    write(m_fields.category, category);
}

void RecurringRule::setAccount(AccountRecord *account)
{
    write(m_fields.account, account);
}

std::unique_ptr<RecordSnapshot> RecurringRule::snapshot() const
{
    return std::make_unique<FieldsSnapshot<Fields>>(m_fields);
}

void RecurringRule::restore(const RecordSnapshot &snapshot)
{
    // The cast is unchecked: the snapshot must come from a RecurringRule's own snapshot().
    m_fields = static_cast<const FieldsSnapshot<Fields> &>(snapshot).fields;
}

void RecurringRule::clearLinks()
{
    // Only the outgoing links are cleared; m_transactions is left as it is.
    m_fields.category = nullptr;
    m_fields.account = nullptr;
}
