#pragma once

#include "Decimal.h"
#include "ExpenseStore.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class ModelContext;
class TransactionRecord;

// The store's report series over its transactions. `app` is the code an account without one of its own counts
// in, as the store settled it.
class ReportSeries
{
public:
    using MonthlyTotal = ExpenseStore::MonthlyTotal;
    using BalancePoint = ExpenseStore::BalancePoint;
    using CategorySlice = ExpenseStore::CategorySlice;
    using CategoryComparison = ExpenseStore::CategoryComparison;
    using PersonSlice = ExpenseStore::PersonSlice;

    ReportSeries(const ExpenseStore &store, const ModelContext &context);

    // The code a transaction counts in: its account's own, else the app currency, else the empty code.
    static QString spendingCurrency(const TransactionRecord *transaction, const std::optional<QString> &app);

    QList<MonthlyTotal> monthlyTotals(const QDateTime &endingAt, int count,
        const std::optional<QString> &currency, const std::optional<QString> &app) const;
    QList<BalancePoint> balanceTrend(const QDateTime &endingAt, int count,
        const std::optional<QString> &currency, const std::optional<QString> &app) const;
    std::optional<Decimal> savingsRate(const QDateTime &month, const std::optional<QString> &currency,
        const std::optional<QString> &app) const;
    QList<CategorySlice> spendingByCategory(const QDateTime &month, const std::optional<QString> &app) const;
    QList<CategoryComparison> spendingComparedToPreviousMonth(
        const QDateTime &month, const std::optional<QString> &app) const;
    QList<PersonSlice> spendingByPerson(const QDateTime &month, const std::optional<QString> &currency,
        const std::optional<QString> &app) const;

private:
    const ExpenseStore &m_store;
    const ModelContext &m_context;
};
