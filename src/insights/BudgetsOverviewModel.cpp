/*
 * Turns the ledger's budgets for the displayed month into finished display rows. build obtains a
 * State, for which figures does the reckoning, and swaps it in with a changed signal only if it
 * differs from the last one. The QML properties read that State alone, the rows through rowList,
 * so nothing is worked out again when the view asks.
 */
#include "BudgetsOverviewModel.h"

#include "BudgetRecord.h"
#include "CalendarGrid.h"
#include "CategoryRecord.h"
#include "CurrencyRules.h"
#include "ExpenseStore.h"
#include "KeptFigures.h"
#include "MoneyFormat.h"
#include "PreferencesStore.h"

BudgetsOverviewModel::BudgetsOverviewModel(QObject *parent)
    : InsightModel(parent)
{ }

BudgetsOverviewModel::BudgetsOverviewModel(ExpenseTracker &tracker, QObject *parent)
    : InsightModel(parent)
{
    // The tracker comes before start, since build and figures read everything through it.
    setTracker(&tracker);
    start();
}

BudgetsOverviewModel::~BudgetsOverviewModel() = default;

void BudgetsOverviewModel::build()
{
    ExpenseTracker &tracker = *this->tracker();
    State state = KeptFigures::of(tracker).figures(FiguresBasis::of(tracker), [this] { return figures(); });
    // An equal state stays silent, so that the view doesn't rebuild its rows for nothing.
    if (state == m_state)
        return;
    m_state = std::move(state);
    emit changed();
}

BudgetsOverviewModel::State BudgetsOverviewModel::figures() const
{
    const ExpenseTracker &tracker = *this->tracker();
    const ExpenseStore &store = *tracker.store();
    const Locale &locale = tracker.options().locale;
    const QDateTime month = store.displayedMonth();
    const QString appCurrency
        = CurrencyRules::appCurrency(store, tracker.preferences()->currencyCode(), locale);

    State state;
    state.title
        = u"Budgets · " + CalendarGrid::monthTitle(month, store.calendar(), tracker.calendarSymbols());
    for (const BudgetRecord *budget : store.budgets()) {
        // Each budget speaks its own code, however many currencies the accounts use: the one it had that
        // month.
        const ExpenseStore::BudgetStanding standing = store.standing(budget, month, appCurrency);
        const QString currency = standing.currencyCode.value_or(appCurrency);
        const auto money
            = [&](const Decimal &amount) { return MoneyFormat::string(amount, currency, locale); };
        // What earlier months add to the limit: 170 − 100 = 70. Zero or less earns no note below.
        const Decimal carry = standing.limit - standing.monthlyLimit;
        const CategoryRecord *category = budget->category();

        Row row;
        row.id = QString::number(budget->persistentModelID().row);
        row.icon = category ? category->symbol() : QStringLiteral("tag");
        row.label = category ? category->name() : QStringLiteral("Uncategorised");
        row.amount = money(standing.spent) + u" of " + money(standing.limit);
        row.fraction = standing.fraction;
        row.hue = int(category ? category->hue() : CategoryHue::gray);
        // The stronger test goes first: at a limit of 100, spending 100.01 is red and 80 amber,
        // while 79 keeps the default, the category's hue.
        if (standing.beyond)
            row.barColor = BarColor::red;
        else if (standing.isAtOrBeyond(ExpenseStore::budgetWarningShare()))
            row.barColor = BarColor::amber;
        // Overspending hides the carry: 180 spent of 170 says "Over by" 10 and leaves out the 70
        // carried over.
        if (standing.beyond) {
            row.note = Note::over;
            row.noteText = u"Over by " + money(standing.spent - standing.limit);
        } else if (carry > Decimal()) {
            row.note = Note::carriedOver;
            row.noteText = u"Includes " + money(carry) + u" carried over from last month";
        }
        state.rows.append(row);
    }
    return state;
}

// QML gets plain values: enums become ints to compare with the registered ones, and the exact
// fraction becomes a double, which serves the bar but no amount.
QVariantList BudgetsOverviewModel::rowList() const
{
    QVariantList list;
    list.reserve(m_state.rows.size());
    for (const Row &row : m_state.rows)
        list.append(QVariantMap {
            { QStringLiteral("id"), row.id },
            { QStringLiteral("icon"), row.icon },
            { QStringLiteral("label"), row.label },
            { QStringLiteral("amount"), row.amount },
            { QStringLiteral("fraction"), row.fraction.toDouble() },
            { QStringLiteral("barColor"), int(row.barColor) },
            { QStringLiteral("hue"), row.hue },
            { QStringLiteral("note"), int(row.note) },
            { QStringLiteral("noteText"), row.noteText },
        });
    return list;
}
