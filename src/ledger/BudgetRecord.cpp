/*
 * Keeps a budget's settings together with the history of its currency and limit. The current
 * period lives in plain fields and the ended ones in a list; startAnew() files the former into the
 * latter, and periodOf() looks through both. startAnew() has to run before a new currency or limit
 * is set, since it files whatever the fields hold at that moment.
 */
#include "BudgetRecord.h"

BudgetRecord::BudgetRecord(CategoryRecord *category, const Decimal &monthlyLimit, bool carriesOver,
    const std::optional<QString> &currencyCode)
    : m_fields { monthlyLimit, carriesOver, currencyCode, category, {}, {}, {} }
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

void BudgetRecord::setEarlierPeriods(const QList<Period> &periods)
{
    write(m_fields.earlierPeriods, periods);
}

void BudgetRecord::setAppCurrency(const std::optional<QString> &code)
{
    write(m_fields.appCurrency, code);
}

BudgetRecord::Period BudgetRecord::periodOf(QDate month) const
{
    const auto &earlier = m_fields.earlierPeriods;
    if (earlier.isEmpty() || month >= m_fields.createdMonth)
        return { m_fields.createdMonth, m_fields.currencyCode, m_fields.monthlyLimit };
    // Newest first, so the first period that starts by the month is the right one: with starts in
    // January and March, February gets January's.
    for (auto period = earlier.crbegin(); period != earlier.crend(); ++period) {
        if (!period->from.isValid() || month >= period->from)
            return *period;
    }
    return earlier.first();
}

void BudgetRecord::startAnew(QDate month)
{
    const QDate current = m_fields.createdMonth;
    // A second change within the same month files nothing, so no period without months enters the
    // list.
    if (current.isValid() && current >= month)
        return;
    QList<Period> periods = m_fields.earlierPeriods;
    periods.append({ current, m_fields.currencyCode, m_fields.monthlyLimit });
    setEarlierPeriods(periods);
    setCreatedMonth(month);
}

std::unique_ptr<RecordSnapshot> BudgetRecord::snapshot() const
{
    return std::make_unique<FieldsSnapshot<Fields>>(m_fields);
}

void BudgetRecord::restore(const RecordSnapshot &snapshot)
{
    m_fields = static_cast<const FieldsSnapshot<Fields> &>(snapshot).fields;
}
