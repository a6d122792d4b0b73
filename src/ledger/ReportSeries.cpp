/*
 * Computes report figures from the store's transactions: monthly totals, a running balance, a
 * savings rate, and spending grouped by category or person. The monthly figures walk the
 * transactions the store returns for a month, while balanceTrend() scans the context's
 * transactions once for the whole range. Both the currency filter and the category grouping under
 * an app currency take a transaction's code from spendingCurrency(), so they agree on where it
 * counts. Results are built afresh on each call, and amounts are never converted between
 * currencies.
 */
#include "ReportSeries.h"

#include "AccountRecord.h"
#include "ModelContext.h"
#include "PersonRecord.h"
#include "TransactionRecord.h"

#include <algorithm>
#include <vector>

namespace {

// Without a currency to filter by, every transaction passes, and amounts in different currencies
// are then added as plain numbers.
bool inCurrency(const TransactionRecord *transaction, const std::optional<QString> &currency,
    const std::optional<QString> &appCurrency)
{
    return !currency || ReportSeries::spendingCurrency(transaction, appCurrency) == *currency;
}

bool isExpense(const TransactionRecord *transaction)
{
    return transaction->kindValue() == TransactionKind::expense;
}

bool isIncome(const TransactionRecord *transaction)
{
    return transaction->kindValue() == TransactionKind::income;
}

template<class Slice> void sortLargestFirst(QList<Slice> &slices)
{
    // Stable, so slices of equal amount keep the order in which they were first met.
    std::stable_sort(
        slices.begin(), slices.end(), [](const Slice &a, const Slice &b) { return a.amount > b.amount; });
}

QString categorySliceID(const CategoryRecord *category, const std::optional<QString> &currencyCode)
{
    // The record's address in hexadecimal, so the id holds for this run only and must not be
    // stored.
    const QString record = category ? QString::number(reinterpret_cast<quintptr>(category), 16)
                                    : QStringLiteral("uncategorized");
    // No code and an empty code give the same id.
    return record + QLatin1Char('|') + currencyCode.value_or(QString());
}

// Stands for the user in the slice without a person.
const char selfIdentity = 0;

} // namespace

QString ExpenseStore::CategorySlice::id() const
{
    return categorySliceID(category, currencyCode);
}

QString ExpenseStore::CategoryComparison::id() const
{
    return categorySliceID(category, currencyCode);
}

quintptr ExpenseStore::PersonSlice::id() const
{
    // The address of a static object stands in for the missing person: it is not null and cannot
    // equal a record's address.
    return person ? reinterpret_cast<quintptr>(person) : reinterpret_cast<quintptr>(&selfIdentity);
}

QString ExpenseStore::PersonSlice::name() const
{
    return person ? person->name() : QStringLiteral("Self");
}

ReportSeries::ReportSeries(const ExpenseStore &store, const ModelContext &context)
    : m_store(store)
    , m_context(context)
{ }

QString ReportSeries::spendingCurrency(
    const TransactionRecord *transaction, const std::optional<QString> &appCurrency)
{
    if (const AccountRecord *account = transaction->account()) {
        if (auto code = account->currencyCode())
            return *std::move(code);
    }
    return appCurrency.value_or(QString());
}

QList<ExpenseStore::MonthlyTotal> ReportSeries::monthlyTotals(const QDateTime &endingAt, int count,
    const std::optional<QString> &currency, const std::optional<QString> &app) const
{
    QList<MonthlyTotal> totals;
    // Counts down so that the oldest month comes first: a count of 3 ending in March gives k = 2,
    // 1, 0, or January, February, March. A count of zero or less gives an empty list.
    for (int k = count - 1; k >= 0; --k) {
        const std::optional<QDateTime> date = m_store.calendar().addingMonths(endingAt, -k);
        // A month the calendar cannot reach is left out, so the list can be shorter than count.
        if (!date)
            continue;
        const auto interval = m_store.calendar().monthInterval(*date);
        MonthlyTotal total { interval ? interval->first : *date, {}, {} };
        for (const TransactionRecord *transaction : m_store.transactionsInMonth(*date)) {
            if (!inCurrency(transaction, currency, app))
                continue;
            // Transfers enter neither sum. A month without transactions still gets its entry.
            if (isIncome(transaction))
                total.income += transaction->amount();
            else if (isExpense(transaction))
                total.expense += transaction->amount();
        }
        totals.append(total);
    }
    return totals;
}

QList<ExpenseStore::BalancePoint> ReportSeries::balanceTrend(const QDateTime &endingAt, int count,
    const std::optional<QString> &currency, const std::optional<QString> &app) const
{
    if (count < 1)
        return {};
    // Every account counts from the start, whenever it was made.
    Decimal opening;
    for (const AccountRecord *account : m_store.accounts()) {
        // The same choice of code as spendingCurrency(), made here for an account instead of a
        // transaction.
        if (!currency || account->currencyCode().value_or(app.value_or(QString())) == *currency)
            opening += account->startingBalance();
    }

    QList<std::pair<QDateTime, QDateTime>> months;
    for (int k = count - 1; k >= 0; --k) {
        const std::optional<QDateTime> date = m_store.calendar().addingMonths(endingAt, -k);
        if (const auto interval = date ? m_store.calendar().monthInterval(*date) : std::nullopt)
            months.append(*interval);
    }
    // ends.back() below needs at least one month.
    if (months.isEmpty())
        return {};

    // One pass, in the order the records lie in memory: each transaction is added to the first month whose
    // end it precedes, and the months are then summed up in order.
    std::vector<qint64> ends;
    for (const auto &month : months)
        ends.push_back(month.second.toMSecsSinceEpoch());
    std::vector<Decimal> changes(ends.size());
    m_context.forEach<TransactionRecord>([&](const TransactionRecord *transaction) {
        const qint64 date = transaction->dateMSecsSinceEpoch();
        // Dropping dates at or after the last end also keeps upper_bound() from returning
        // ends.end(), which would index past changes.
        if (date >= ends.back() || transaction->kindValue() == TransactionKind::transfer
            || !inCurrency(transaction, currency, app))
            return;
        // Finds the first end strictly later than the date. With ends of 100, 200 and 300, a date
        // of 200 gives index 2, since an end belongs to the next month. A date of 40 gives index
        // 0, as does anything older, so the first point carries all earlier history.
        const size_t month
            = static_cast<size_t>(std::upper_bound(ends.begin(), ends.end(), date) - ends.begin());
        // Transfers have already returned, so the other branch takes the expenses.
        if (isIncome(transaction))
            changes[month] += transaction->amount();
        else
            changes[month] -= transaction->amount();
    });
    QList<BalancePoint> points;
    Decimal balance = opening;
    for (qsizetype i = 0; i < months.size(); ++i) {
        // The balance carries over from month to month: an opening of 50 with changes of 10 and
        // -30 gives points of 60 and 30.
        balance += changes[static_cast<size_t>(i)];
        points.append({ months[i].first, balance });
    }
    return points;
}

std::optional<Decimal> ReportSeries::savingsRate(
    const QDateTime &month, const std::optional<QString> &currency, const std::optional<QString> &app) const
{
    Decimal income;
    Decimal expense;
    for (const TransactionRecord *transaction : m_store.transactionsInMonth(month)) {
        if (!inCurrency(transaction, currency, app))
            continue;
        if (isIncome(transaction))
            income += transaction->amount();
        else if (isExpense(transaction))
            expense += transaction->amount();
    }
    // Without income there is no rate, and the division below would be by zero.
    if (!(income > Decimal()))
        return std::nullopt;
    // Income of 200 and expenses of 150 give 25; expenses of 300 give -50.
    return (income - expense) / income * Decimal(100);
}

QList<ExpenseStore::CategorySlice> ReportSeries::spendingByCategory(
    const QDateTime &month, const std::optional<QString> &app) const
{
    // Without an app currency, grouped by the account's own code as stored; with one, by the code each
    // transaction counts in, so an account coded in the app currency and one without a code share a slice.
    QList<CategorySlice> slices;
    // Maps a category and code to the slice's index. Grouping relies on the hash and equality of
    // CategorySlice ignoring the amount: the lookup key has none yet, while the stored key carries
    // the first transaction's.
    QHash<CategorySlice, qsizetype> positions;
    for (const TransactionRecord *transaction : m_store.transactionsInMonth(month)) {
        if (!isExpense(transaction))
            continue;
        const AccountRecord *account = transaction->account();
        CategorySlice key { transaction->category(),
            app ? std::optional(spendingCurrency(transaction, app))
                : (account ? account->currencyCode() : std::nullopt),
            {} };
        const auto found = positions.constFind(key);
        if (found != positions.constEnd()) {
            slices[*found].amount += transaction->amount();
        } else {
            key.amount = transaction->amount();
            // Must come before the append: the size at this point is the index the new slice will
            // take.
            positions.insert(key, slices.size());
            slices.append(key);
        }
    }
    sortLargestFirst(slices);
    return slices;
}

QList<ExpenseStore::CategoryComparison> ReportSeries::spendingComparedToPreviousMonth(
    const QDateTime &month, const std::optional<QString> &app) const
{
    QHash<CategorySlice, Decimal> previous;
    // If the calendar gives no earlier month, the map stays empty and every category compares with
    // zero.
    if (const std::optional<QDateTime> before = m_store.calendar().addingMonths(month, -1)) {
        for (const CategorySlice &slice : spendingByCategory(*before, app))
            previous.insert(slice, slice.amount);
    }
    QList<CategoryComparison> comparisons;
    // Follows this month's slices in their largest-first order, so a category with spending only
    // in the previous month gets no entry.
    for (const CategorySlice &slice : spendingByCategory(month, app))
        comparisons.append(
            { slice.category, slice.currencyCode, slice.amount, previous.value(slice, Decimal()) });
    return comparisons;
}

QList<ExpenseStore::PersonSlice> ReportSeries::spendingByPerson(
    const QDateTime &month, const std::optional<QString> &currency, const std::optional<QString> &app) const
{
    QList<PersonSlice> slices;
    QHash<const PersonRecord *, qsizetype> positions;
    for (const TransactionRecord *transaction : m_store.transactionsInMonth(month)) {
        if (!isExpense(transaction) || !inCurrency(transaction, currency, app))
            continue;
        // A null person is a key like any other, so the user's own expenses gather in one slice.
        const auto found = positions.constFind(transaction->person());
        if (found != positions.constEnd()) {
            slices[*found].amount += transaction->amount();
        } else {
            positions.insert(transaction->person(), slices.size());
            slices.append({ transaction->person(), transaction->amount() });
        }
    }
    sortLargestFirst(slices);
    return slices;
}
