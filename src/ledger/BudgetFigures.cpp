/*
 * Adds up a month's expenses per budget and weighs them against the limit, with at most one month
 * of carry-over. standing() joins spent() and effectiveLimit(), which itself asks spent() for the
 * previous month. Questions about all budgets go through a temporary object from everyBudget(),
 * whose cache replaces a pass per budget with one per month. That cache is keyed by the month
 * alone, so such an object must be used with a single app currency and dropped before the ledger
 * changes.
 */
#include "BudgetFigures.h"

#include "BudgetRecord.h"
#include "ReportSeries.h"
#include "TransactionRecord.h"

#include <algorithm>

namespace {

// None without an app currency.
std::optional<QString> budgetCurrency(const BudgetRecord *budget, const std::optional<QString> &appCurrency)
{
    // Without an app currency even a budget with a code of its own yields none, so hasBudget()
    // then matches it only when no currency was asked for.
    if (!appCurrency)
        return std::nullopt;
    return budget->currencyCode().value_or(*appCurrency);
}

} // namespace

QDate BudgetFigures::firstDayOf(const QDateTime &month) const
{
    const QDate day = m_store.calendar().dateOf(month);
    return day.isValid() ? QDate(day.year(), day.month(), 1) : day;
}

BudgetRecord::Period BudgetFigures::periodOf(const BudgetRecord *budget, const QDateTime &month) const
{
    return budget->periodOf(firstDayOf(month));
}

BudgetFigures::BudgetFigures(const ExpenseStore &store)
    : m_store(store)
{ }

Decimal BudgetFigures::spent(
    const BudgetRecord *budget, const QDateTime &month, const std::optional<QString> &app) const
{
    if (!budget || !budget->category())
        return {};
    if (m_countsMonthsOnce)
        return spentByBudget(month, app).value(budget);
    return spentIn({ budget }, month, app).value(budget);
}

BudgetFigures BudgetFigures::everyBudget() const
{
    BudgetFigures figures(m_store);
    figures.m_countsMonthsOnce = true;
    return figures;
}

const QHash<const BudgetRecord *, Decimal> &BudgetFigures::spentByBudget(
    const QDateTime &month, const std::optional<QString> &app) const
{
    if (const auto found = m_spentByMonth.constFind(month); found != m_spentByMonth.cend())
        return *found;
    // The reference points into the hash and a later insert may move what it refers to; spent()
    // therefore reads its value at once.
    return *m_spentByMonth.insert(month,
        spentIn(
            QList<const BudgetRecord *>(m_store.budgets().cbegin(), m_store.budgets().cend()), month, app));
}

QHash<const BudgetRecord *, Decimal> BudgetFigures::spentIn(const QList<const BudgetRecord *> &budgets,
    const QDateTime &month, const std::optional<QString> &app) const
{
    // Budgets may share a category, say one in EUR and one in USD, so a category leads to each
    // budget on it, paired with the code that budget had in this month.
    QMultiHash<const CategoryRecord *, std::pair<const BudgetRecord *, QString>> byCategory;
    for (const BudgetRecord *budget : budgets) {
        // Each month counts in the currency the budget had then.
        if (budget && budget->category())
            byCategory.insert(budget->category(),
                { budget, periodOf(budget, month).currencyCode.value_or(app.value_or(QString())) });
    }
    QHash<const BudgetRecord *, Decimal> spent;
    if (byCategory.isEmpty())
        return spent;
    // The category first: it rules out nearly every transaction at the cost of a look-up.
    for (const TransactionRecord *transaction : m_store.transactionsInMonth(month)) {
        auto [at, end] = byCategory.equal_range(transaction->category());
        if (at == end || transaction->kindValue() != TransactionKind::expense)
            continue;
        const QString currency = ReportSeries::spendingCurrency(transaction, app);
        for (; at != end; ++at) {
            // Nothing is converted: an expense in another currency adds nothing, and two budgets
            // with the same category and code both get the full amount.
            if (at->second == currency)
                spent[at->first] += transaction->amount();
        }
    }
    // A budget without a matching expense has no entry here; the callers' value() turns that into
    // a default Decimal.
    return spent;
}

Decimal BudgetFigures::effectiveLimit(
    const BudgetRecord *budget, const QDateTime &month, const std::optional<QString> &app) const
{
    if (!budget)
        return {};
    const BudgetRecord::Period period = periodOf(budget, month);
    const Decimal limit = period.monthlyLimit;
    if (!budget->carriesOver())
        return limit;
    // The month before the budget was made left nothing unspent: it had no budget; nor in its old currency
    // anything the new one could count. So the month before is always one of the same period.
    const QDate day = firstDayOf(month);
    // For a period that began on 1 March, March gets the plain limit and April is the first month
    // that can carry something over.
    if (period.from.isValid() && day.isValid() && day <= period.from)
        return limit;
    const std::optional<QDateTime> previous = m_store.calendar().addingMonths(month, -1);
    if (!previous)
        return limit;
    // Measured against the previous month's plain limit, so carry-over never piles up beyond one month.
    const Decimal leftover = limit - spent(budget, *previous, app);
    // With a limit of 100 and 70 spent last month, 30 is left and the result is 130. With 120
    // spent the leftover is -20 and the limit stays 100: overspending is not taken off the next
    // month.
    return leftover > Decimal() ? limit + leftover : limit;
}

BudgetFigures::Standing BudgetFigures::standing(
    const BudgetRecord *budget, const QDateTime &month, const std::optional<QString> &app) const
{
    Standing standing;
    if (budget) {
        const BudgetRecord::Period period = periodOf(budget, month);
        standing.currencyCode = period.currencyCode;
        standing.monthlyLimit = period.monthlyLimit;
    }
    standing.spent = spent(budget, month, app);
    standing.limit = effectiveLimit(budget, month, app);
    // The limit here includes the carry-over, unlike monthlyLimit. Spending 104 of 130 gives a
    // fraction of 0.8; spending exactly 130 gives 1 and is not yet beyond.
    if (standing.limit > Decimal()) {
        standing.fraction = standing.spent / standing.limit;
        standing.beyond = standing.spent > standing.limit;
    } else {
        // No share of nothing can be taken: such a limit is passed by the first amount spent.
        standing.beyond = standing.spent > Decimal();
        standing.fraction = standing.beyond ? Decimal(1) : Decimal();
    }
    return standing;
}

Decimal BudgetFigures::warningShare()
{
    // Parsed once, on the first call; the text must be a valid decimal, as the result is
    // dereferenced without a check.
    static const Decimal share = *Decimal::fromString(u"0.8");
    return share;
}

int BudgetFigures::budgetsAtOrBeyond(
    const Decimal &share, const QDateTime &month, const std::optional<QString> &app) const
{
    // With 20 budgets that all carry over, separate counting would take up to 40 passes; the
    // shared cache needs two, for this month and the one before.
    const BudgetFigures each = everyBudget();
    return int(std::count_if(m_store.budgets().cbegin(), m_store.budgets().cend(),
        [&](const BudgetRecord *budget) { return each.standing(budget, month, app).isAtOrBeyond(share); }));
}

bool BudgetFigures::anyBudgetAtOrBeyond(
    const Decimal &share, const QDateTime &month, const std::optional<QString> &app) const
{
    const BudgetFigures each = everyBudget();
    return std::any_of(m_store.budgets().cbegin(), m_store.budgets().cend(),
        [&](const BudgetRecord *budget) { return each.standing(budget, month, app).isAtOrBeyond(share); });
}

bool BudgetFigures::hasBudget(const CategoryRecord *category, const std::optional<QString> &currencyCode,
    const std::optional<QString> &app) const
{
    const std::optional<QString> wanted = currencyCode ? currencyCode : app;
    return std::any_of(m_store.budgets().cbegin(), m_store.budgets().cend(), [&](const BudgetRecord *budget) {
        // The budget's present code is compared, not that of an earlier period.
        return budget->category() == category && budgetCurrency(budget, app) == wanted;
    });
}
