/*
 * Works out the report figures as one State value and hands it to QML as strings, numbers and
 * variant lists. A refresh reaches build(), which asks the tracker's KeptFigures for a State under
 * the current basis and currency pick; figures() runs only when that key differs from the kept
 * one. The getters read m_state alone, so they stay consistent with each other between two
 * changed() signals. Within figures() the report currency is settled first, because the totals,
 * balances and rows after it are limited to it or formatted in it.
 */
#include "ReportsModel.h"

#include "CalendarGrid.h"
#include "CategoryRecord.h"
#include "CurrencyRules.h"
#include "DateLabels.h"
#include "ExpenseStore.h"
#include "KeptFigures.h"
#include "MoneyFormat.h"
#include "Percentage.h"
#include "PersonRecord.h"
#include "PreferencesStore.h"

#include <algorithm>

namespace {

// The QML properties are typed QVariantList, so each point is wrapped in a variant, in the same
// order.
QVariantList pointList(const QList<QPointF> &points)
{
    QVariantList list;
    list.reserve(points.size());
    for (const QPointF &point : points)
        list.append(point);
    return list;
}

// The string keys are what QML reads a row by, so renaming one here breaks its delegates. The
// badge kind travels as its enum position: none 0, rise 1, fall 2, fresh 3.
QVariantList rowList(const QList<ReportsModel::Row> &rows)
{
    QVariantList list;
    list.reserve(rows.size());
    for (const ReportsModel::Row &row : rows)
        list.append(QVariantMap {
            { QStringLiteral("id"), row.id },
            { QStringLiteral("icon"), row.icon },
            { QStringLiteral("label"), row.label },
            { QStringLiteral("amount"), row.amount },
            { QStringLiteral("share"), row.share.toString() },
            { QStringLiteral("fraction"), row.fraction },
            { QStringLiteral("hue"), row.hue },
            { QStringLiteral("badge"), row.badge.text },
            { QStringLiteral("badgeKind"), int(row.badge.kind) },
        });
    return list;
}

// The share of a row in its section's total, as the progress bar shows it.
void setShare(ReportsModel::Row &row, const Decimal &amount, const Decimal &total)
{
    // A total of zero or less gives a share of 0 instead of a division by zero. An amount of 25 in
    // a total of 200 gives 0.125.
    row.share = total > Decimal() ? amount / total : Decimal();
    row.fraction = row.share.toDouble();
}

} // namespace

ReportsModel::ReportsModel(QObject *parent)
    : InsightModel(parent)
{ }

ReportsModel::ReportsModel(ExpenseTracker &tracker, QObject *parent)
    : InsightModel(parent)
{
    // The tracker goes in first, since start() returns without doing anything when there is none.
    // The base is fully constructed by now, so the virtual build() that start() leads to is this
    // class's own.
    setTracker(&tracker);
    start();
}

ReportsModel::~ReportsModel() = default;

void ReportsModel::chooseCurrency(const QString &code)
{
    // An unset pick equals no code, so the first choice gets through even when it names the
    // currency already shown.
    if (m_reportCurrency == code)
        return;
    m_reportCurrency = code;
    // Before the model has started this does nothing, but the stored pick is used by the first
    // build.
    refresh();
    // The label's style follows the pick even when the figures stay as they were.
    emit changed();
}

double ReportsModel::barHeight(const Decimal &value, double largest)
{
    // With nothing to scale against, the bar gets the minimum height and the division is avoided.
    if (!(largest > 0))
        return lowestBar;
    // With a largest value of 1000, 500 gives 34 pixels, while 10 would give 0.68 and is raised to
    // 2 so that the bar stays visible.
    return std::max(value.toDouble() / largest * tallestBar, lowestBar);
}

// Spreads the balances evenly over the chart's width and scales them between y 80 for the lowest
// and y 4 for the highest, as y grows downwards. Balances of 100, 200 and 150 become (0, 80),
// (148, 4) and (296, 42).
QList<QPointF> ReportsModel::balanceLine(const QList<Decimal> &balances)
{
    const qsizetype n = balances.size();
    QList<double> values;
    for (const Decimal &balance : balances)
        values.append(balance.toDouble());
    // The iterators min_element and max_element return for an empty list must not be dereferenced,
    // hence the check on n.
    const double low = n > 0 ? *std::min_element(values.cbegin(), values.cend()) : 0;
    const double high = n > 0 ? *std::max_element(values.cbegin(), values.cend()) : 0;
    const double range = high - low;
    QList<QPointF> points;
    for (qsizetype i = 0; i < n; ++i) {
        // A single balance sits in the middle, at 148; the general formula would divide by n - 1,
        // which is zero.
        const double x = n == 1 ? chartWidth / 2 : double(i) * chartWidth / double(n - 1);
        // Equal balances lie on the middle line, not on the foot.
        const double y = range > 0 ? 80 - (values[i] - low) / range * 76 : 80 - 38;
        points.append({ x, y });
    }
    return points;
}

ReportsModel::Badge ReportsModel::monthOverMonthDelta(const Decimal &amount, const Decimal &previous)
{
    // Checked before the previous month, so a category with nothing spent in either month gets no
    // badge rather than "New".
    if (!(amount > Decimal()))
        return {};
    if (previous.isZero())
        return { Badge::Kind::fresh, QStringLiteral("New") };
    // A negative previous amount, such as a month of net refunds, is no base for a percentage.
    if (!(previous > Decimal()))
        return {};
    // 150 against 100 gives 0.5, a rise; 87 against 100 gives -0.13, a fall. The text uses the
    // size and the arrow carries the sign. Equal amounts give 0, which isn't negative and so
    // counts as a rise.
    const Decimal change = (amount - previous) / previous;
    // A change too large for a whole number (last month's spending was minute) shows no badge.
    const std::optional<qint64> percent = Percentage::rounded(change.abs());
    if (!percent)
        return {};
    const bool fell = change.isNegative();
    return { fell ? Badge::Kind::fall : Badge::Kind::rise,
        (fell ? u"▼ " : u"▲ ") + QString::number(*percent) + u'%' };
}

QString ReportsModel::savingsRateLine(const std::optional<Decimal> &rate)
{
    if (!rate || !rate->isFinite())
        return {};
    // The rate is already in percent. Rounding comes before the limit, so 999.4 still shows as 999
    // while 999.6 becomes 1000 and gives no line.
    const Decimal whole = rate->rounded(0);
    if (whole > Decimal(999) || whole < Decimal(-999))
        return {};
    return u"Savings rate " + whole.toString() + u"% of income";
}

QString ReportsModel::monthInitial(const QDateTime &month) const
{
    const QDate day = tracker()->store()->calendar().dateOf(month);
    const QStringList &initials = tracker()->calendarSymbols().veryShortMonthSymbols();
    // QDate months run from 1 and the list from 0, so March reads index 2. An invalid date or too
    // short a list gives an empty label instead of an index out of range.
    if (!day.isValid() || day.month() > initials.size())
        return {};
    return initials.at(day.month() - 1);
}

void ReportsModel::build()
{
    ExpenseTracker &tracker = *this->tracker();
    // The pick is part of the key, so choosing another currency works the figures out again even
    // over an unchanged ledger. One entry is kept per key and figures type, so going back to the
    // earlier currency does so too.
    State state = KeptFigures::of(tracker).figures(
        std::pair(FiguresBasis::of(tracker), m_reportCurrency), [this] { return figures(); });
    // Comparing whole states keeps the views from updating when a ledger change leaves the report
    // as it was.
    if (state == m_state)
        return;
    m_state = std::move(state);
    emit changed();
}

ReportsModel::State ReportsModel::figures() const
{
    const ExpenseTracker &tracker = *this->tracker();
    const ExpenseStore &store = *tracker.store();
    const Locale &locale = tracker.options().locale;
    const QDateTime month = store.displayedMonth();
    const CurrencyRules rules(store, tracker.preferences()->currencyCode(), nullptr, std::nullopt, locale);
    const QString appCurrency = rules.resolvedAppCurrency();
    const auto money = [&](const Decimal &amount, const QString &code) {
        return MoneyFormat::string(amount, code, locale);
    };

    State state;
    state.title
        = u"Reports · " + CalendarGrid::monthTitle(month, store.calendar(), tracker.calendarSymbols());
    state.currencyCodes = rules.balanceCurrencies();
    // A pick the accounts no longer use is passed over but not cleared, so it applies again once
    // an account has that currency. Without a pick, accounts in EUR and USD under an app currency
    // of GBP report in EUR, the first of the list.
    if (m_reportCurrency && state.currencyCodes.contains(*m_reportCurrency))
        state.reportsCurrency = *m_reportCurrency;
    else if (state.currencyCodes.contains(appCurrency) || state.currencyCodes.isEmpty())
        state.reportsCurrency = appCurrency;
    else
        state.reportsCurrency = state.currencyCodes.first();
    const QString &currency = state.reportsCurrency;
    // With one currency in play every transaction speaks it, those without an account too.
    const std::optional<QString> scoped
        = state.currencyCodes.size() >= 2 ? std::optional(currency) : std::nullopt;

    // Income vs spending.
    const QList<ExpenseStore::MonthlyTotal> totals
        = store.monthlyTotals(month, monthCount, scoped, appCurrency);
    Decimal largest;
    // Income and spending share one maximum over all the months, so the heights of both kinds of
    // bar can be compared.
    for (const ExpenseStore::MonthlyTotal &total : totals)
        largest = std::max({ largest, total.income, total.expense });
    const double largestDouble = largest.toDouble();
    for (const ExpenseStore::MonthlyTotal &total : totals) {
        state.bars.append({ total.month, total.income, total.expense, barHeight(total.income, largestDouble),
            barHeight(total.expense, largestDouble), monthInitial(total.month),
            tracker.dateLabels().monthAndYear(total.month) + u" — " + money(total.income, currency) + u" in, "
                + money(total.expense, currency) + u" out" });
    }
    state.savingsRateText = savingsRateLine(store.savingsRate(month, scoped, appCurrency));

    // Net worth.
    const QList<ExpenseStore::BalancePoint> trend
        = store.balanceTrend(month, monthCount, scoped, appCurrency);
    QList<Decimal> balances;
    for (const ExpenseStore::BalancePoint &point : trend)
        balances.append(point.balance);
    // The trend runs from the oldest month to the newest, so the last balance is the displayed
    // month's. An empty trend shows as zero.
    state.netWorthText = money(balances.isEmpty() ? Decimal() : balances.last(), currency);
    state.linePoints = balanceLine(balances);
    // The outline follows the line, then goes to the bottom right corner, the bottom left and back
    // to the first point. Without the check, first() would be called on an empty list.
    if (!state.linePoints.isEmpty())
        state.areaPoints = state.linePoints
            + QList<QPointF> { { chartWidth, chartHeight }, { 0, chartHeight }, state.linePoints.first() };
    if (!trend.isEmpty()) {
        state.firstMonthLabel = monthInitial(trend.first().month);
        state.lastMonthLabel = monthInitial(trend.last().month);
    }

    // Where it went: only the report currency, whether or not the chip shows; each category once, whichever
    // accounts counting in it the spending came from.
    Decimal categoryTotal;
    QList<ExpenseStore::CategoryComparison> comparisons;
    for (const ExpenseStore::CategoryComparison &comparison :
        store.spendingComparedToPreviousMonth(month, appCurrency)) {
        // The comparisons come for all currencies at once, so the others are dropped here; amounts
        // in different currencies must not be summed. One without a code counts in the app
        // currency.
        if (comparison.currencyCode.value_or(appCurrency) != currency)
            continue;
        // The total takes in the categories beyond the shown ones too, so the shares of the
        // visible rows can add up to less than 1.
        categoryTotal += comparison.amount;
        comparisons.append(comparison);
    }
    state.categoryTotalText = money(categoryTotal, currency);
    // first() needs a count no larger than the list, hence the minimum: three categories give
    // three rows, twelve give eight.
    for (const ExpenseStore::CategoryComparison &comparison :
        comparisons.first(std::min<qsizetype>(comparisons.size(), shownCategories))) {
        // Spending without a category has a null pointer here and gets a fixed icon, label and
        // hue.
        const CategoryRecord *category = comparison.category;
        Row row;
        row.id = comparison.id();
        row.icon = category ? category->symbol() : QStringLiteral("tag");
        row.label = category ? category->name() : QStringLiteral("Uncategorised");
        row.amount = money(comparison.amount, comparison.currencyCode.value_or(appCurrency));
        setShare(row, comparison.amount, categoryTotal);
        row.hue = int(category ? category->hue() : CategoryHue::gray);
        row.badge = monthOverMonthDelta(comparison.amount, comparison.previousAmount);
        state.categoryRows.append(row);
    }

    // For whom.
    state.showsPeople = !store.people().isEmpty();
    // With no people in the ledger, the total text and the rows keep their empty defaults.
    if (state.showsPeople) {
        const QList<ExpenseStore::PersonSlice> slices = store.spendingByPerson(month, scoped, appCurrency);
        Decimal personTotal;
        // A separate pass, because each row's share needs the finished total.
        for (const ExpenseStore::PersonSlice &slice : slices)
            personTotal += slice.amount;
        state.personTotalText = money(personTotal, currency);
        for (const ExpenseStore::PersonSlice &slice : slices) {
            Row row;
            row.id = QString::number(slice.id());
            // A slice without a person is told apart by the filled icon here and the pink hue
            // below.
            row.icon = slice.person ? QStringLiteral("person") : QStringLiteral("person.fill");
            row.label = slice.name();
            row.amount = money(slice.amount, currency);
            setShare(row, slice.amount, personTotal);
            row.hue = int(slice.person ? slice.person->hue() : CategoryHue::pink);
            state.personRows.append(row);
        }
    }
    return state;
}

// The raw month and amounts are left out; QML gets them only as the formatted tooltip.
QVariantList ReportsModel::barList() const
{
    QVariantList list;
    for (const Bar &bar : m_state.bars)
        list.append(QVariantMap {
            { QStringLiteral("incomeHeight"), bar.incomeHeight },
            { QStringLiteral("expenseHeight"), bar.expenseHeight },
            { QStringLiteral("label"), bar.label },
            { QStringLiteral("tooltip"), bar.tooltip },
        });
    return list;
}

QVariantList ReportsModel::linePointList() const
{
    return pointList(m_state.linePoints);
}

QVariantList ReportsModel::areaPointList() const
{
    return pointList(m_state.areaPoints);
}

QVariantList ReportsModel::categoryRowList() const
{
    return rowList(m_state.categoryRows);
}

// These rows have the same keys as the category rows, but their badge is always empty with kind 0,
// since figures() sets none for people.
QVariantList ReportsModel::personRowList() const
{
    return rowList(m_state.personRows);
}
