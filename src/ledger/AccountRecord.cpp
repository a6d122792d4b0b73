/*
 * Keeps an account's own values in one struct: the setters pass a field and its new value to
 * write(), while snapshot() and restore() copy the struct whole. The transaction lists lie outside
 * it, so restoring leaves them as they are.
 */
#include "AccountRecord.h"

AccountRecord::AccountRecord(const QString &name, const Decimal &startingBalance,
    const std::optional<QString> &currencyCode, const QDateTime &createdAt)
    : m_fields { name, startingBalance, currencyCode, createdAt.toMSecsSinceEpoch() }
{ }

void AccountRecord::setName(const QString &name)
{
    write(m_fields.name, name);
}

void AccountRecord::setStartingBalance(const Decimal &balance)
{
    write(m_fields.startingBalance, balance);
}

void AccountRecord::setCurrencyCode(const std::optional<QString> &code)
{
    write(m_fields.currencyCode, code);
}

QDateTime AccountRecord::createdAt() const
{
    // Only milliseconds are stored, so the time comes back in UTC whatever zone it was set in.
    return QDateTime::fromMSecsSinceEpoch(m_fields.createdAt, Qt::UTC);
}

void AccountRecord::setCreatedAt(const QDateTime &createdAt)
{
    write(m_fields.createdAt, createdAt.toMSecsSinceEpoch());
}

std::unique_ptr<RecordSnapshot> AccountRecord::snapshot() const
{
    return std::make_unique<FieldsSnapshot<Fields>>(m_fields);
}

void AccountRecord::restore(const RecordSnapshot &snapshot)
{
    m_fields = static_cast<const FieldsSnapshot<Fields> &>(snapshot).fields;
}
