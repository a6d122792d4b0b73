/*
 * Holds a category's editable values in one Fields struct, which the setters change through
 * write() and which snapshot() copies whole.
 */
#include "CategoryRecord.h"

CategoryRecord::CategoryRecord(const QString &name, const QString &symbol, bool isIncome)
    : m_fields { name, symbol, isIncome }
{ }

void CategoryRecord::setName(const QString &name)
{
    write(m_fields.name, name);
}

void CategoryRecord::setSymbol(const QString &symbol)
{
    write(m_fields.symbol, symbol);
}

void CategoryRecord::setIsIncome(bool isIncome)
{
    write(m_fields.isIncome, isIncome);
}

std::unique_ptr<RecordSnapshot> CategoryRecord::snapshot() const
{
    return std::make_unique<FieldsSnapshot<Fields>>(m_fields);
}

// The cast is unchecked, so the snapshot must be one a CategoryRecord made. Linked transactions
// and the search code are not in Fields and stay untouched.
void CategoryRecord::restore(const RecordSnapshot &snapshot)
{
    m_fields = static_cast<const FieldsSnapshot<Fields> &>(snapshot).fields;
}
