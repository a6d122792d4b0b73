/*
 * Holds a person's stored fields: the setters pass through write() so that the context of a
 * managed record hears of the change, while snapshot() and restore() copy the fields as one block
 * and leave the transaction list alone.
 */
#include "PersonRecord.h"

PersonRecord::PersonRecord(const QString &name, const QDateTime &createdAt)
    : m_fields { name, createdAt.toMSecsSinceEpoch() }
{ }

void PersonRecord::setName(const QString &name)
{
    write(m_fields.name, name);
}

QDateTime PersonRecord::createdAt() const
{
    // Only the instant is stored, so the time zone of the value passed in is not kept.
    return QDateTime::fromMSecsSinceEpoch(m_fields.createdAt, Qt::UTC);
}

void PersonRecord::setCreatedAt(const QDateTime &createdAt)
{
    write(m_fields.createdAt, createdAt.toMSecsSinceEpoch());
}

std::unique_ptr<RecordSnapshot> PersonRecord::snapshot() const
{
    return std::make_unique<FieldsSnapshot<Fields>>(m_fields);
}

void PersonRecord::restore(const RecordSnapshot &snapshot)
{
    m_fields = static_cast<const FieldsSnapshot<Fields> &>(snapshot).fields;
}
