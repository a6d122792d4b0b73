#pragma once

#include "BudgetRecord.h"
#include "Decimal.h"
#include "ExpenseStore.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>

class CategoryRecord;

// How far the store's budgets have come in a month. `app` is the code an account without one of its own
// counts in, as the store settled it (none: the empty code); a budget counts only the spending in its own
// code, else in that one. Each month counts in the currency and against the limit the budget had in it.
class BudgetFigures
{
public:
    using Standing = ExpenseStore::BudgetStanding;

    explicit BudgetFigures(const ExpenseStore &store);

    Decimal spent(
        const BudgetRecord *budget, const QDateTime &month, const std::optional<QString> &app) const;
    Decimal effectiveLimit(
        const BudgetRecord *budget, const QDateTime &month, const std::optional<QString> &app) const;
    Standing standing(
        const BudgetRecord *budget, const QDateTime &month, const std::optional<QString> &app) const;
    static Decimal warningShare();
    int budgetsAtOrBeyond(
        const Decimal &share, const QDateTime &month, const std::optional<QString> &app) const;
    bool anyBudgetAtOrBeyond(
        const Decimal &share, const QDateTime &month, const std::optional<QString> &app) const;
    bool hasBudget(const CategoryRecord *category, const std::optional<QString> &currencyCode,
        const std::optional<QString> &app) const;

private:
    QDate firstDayOf(const QDateTime &month) const;
    BudgetRecord::Period periodOf(const BudgetRecord *budget, const QDateTime &month) const;
    // Weighs every budget in turn: each month's spending is counted once, in one pass, for all the budgets.
    BudgetFigures everyBudget() const;
    const QHash<const BudgetRecord *, Decimal> &spentByBudget(
        const QDateTime &month, const std::optional<QString> &app) const;
    // What each of the budgets spent in the month: one pass over the month's transactions, in its order.
    QHash<const BudgetRecord *, Decimal> spentIn(const QList<const BudgetRecord *> &budgets,
        const QDateTime &month, const std::optional<QString> &app) const;

    const ExpenseStore &m_store;
    bool m_countsMonthsOnce = false;
    mutable QHash<QDateTime, QHash<const BudgetRecord *, Decimal>> m_spentByMonth;
};
