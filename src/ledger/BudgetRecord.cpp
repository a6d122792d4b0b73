#include "BudgetRecord.h"

BudgetRecord::BudgetRecord(CategoryRecord *category, const Decimal &monthlyLimit, bool carriesOver,
    const std::optional<QString> &currencyCode)
    : m_fields { monthlyLimit, carriesOver, currencyCode, category, {} }
{ }

void BudgetRecord::setMonthlyLimit(const Decimal &limit)
{
    write(m_fields.monthlyLimit, limit);
}

void BudgetRecord::setCarriesOver(bool carriesOver)
{
    write(m_fields.carriesOver, carriesOver);
}

void BudgetRecord::setCurrencyCode(const std::optional<QString> &code)
{
    write(m_fields.currencyCode, code);
}

void BudgetRecord::setCategory(CategoryRecord *category)
{
    write(m_fields.category, category);
}

void BudgetRecord::setCreatedMonth(QDate month)
{
    write(m_fields.createdMonth, month);
}

std::unique_ptr<RecordSnapshot> BudgetRecord::snapshot() const
{
    return std::make_unique<FieldsSnapshot<Fields>>(m_fields);
}

void BudgetRecord::restore(const RecordSnapshot &snapshot)
{
    m_fields = static_cast<const FieldsSnapshot<Fields> &>(snapshot).fields;
}
