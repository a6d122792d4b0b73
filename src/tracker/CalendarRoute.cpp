#include "CalendarRoute.h"

#include "CalendarGrid.h"
#include "CurrencyRules.h"
#include "DayActivity.h"
#include "ExpenseStore.h"
#include "ExpenseTracker.h"

CalendarRoute::CalendarRoute(ExpenseTracker &tracker)
    : QObject(&tracker)
    , m_tracker(tracker)
{ }

void CalendarRoute::previousMonth()
{
    if (ExpenseStore *store = m_tracker.store())
        store->moveDisplayedMonth(-1);
}

void CalendarRoute::nextMonth()
{
    if (ExpenseStore *store = m_tracker.store())
        store->moveDisplayedMonth(1);
}

void CalendarRoute::selectToday()
{
    if (ExpenseStore *store = m_tracker.store())
        store->select(m_tracker.options().clock.now());
}

void CalendarRoute::selectCell(int index)
{
    ExpenseStore *store = m_tracker.store();
    if (store && index >= 0 && index < m_state.cellDates.size())
        store->select(m_state.cellDates.at(index));
}

void CalendarRoute::refresh(const CurrencyRules &rules)
{
    const ExpenseStore &store = *m_tracker.store();
    const Calendar &calendar = store.calendar();
    const QDateTime now = m_tracker.options().clock.now();
    const QDateTime month = store.displayedMonth();
    const QDate shownDay = calendar.dateOf(month);
    const QDate today = calendar.dateOf(now);
    const QDate selected = calendar.dateOf(store.selectedDay());

    State state;
    state.monthTitle = CalendarGrid::monthTitle(month, calendar, m_tracker.calendarSymbols());
    state.awayFromThisMonth = shownDay.year() != today.year() || shownDay.month() != today.month();
    state.showsBudgetDot = anyBudgetNeedsAttention(rules);
    state.selectionArrivesFromTrailing = store.lastSelectionDirection() == TravelDirection::forward;

    const CalendarGrid grid(month, calendar, m_tracker.calendarSymbols());
    state.weekdaySymbols = grid.weekdaySymbols();
    const QMap<int, DayActivity> activity = DayActivity::inMonth(store.transactionsInMonth(month), calendar);
    for (const CalendarCell &cell : grid.days()) {
        const QDate day = cell.day;
        // Days of the neighbouring months never show activity.
        const DayActivity dots = cell.inMonth ? activity.value(day.day()) : DayActivity();
        state.cells.append(QVariantMap {
            { QStringLiteral("day"), day.day() },
            { QStringLiteral("inMonth"), cell.inMonth },
            { QStringLiteral("selected"), day == selected },
            { QStringLiteral("today"), day == today },
            { QStringLiteral("income"), dots.income },
            { QStringLiteral("expense"), dots.expense },
        });
        state.cellDates.append(cell.date);
    }

    if (state == m_state)
        return;
    m_state = std::move(state);
    emit changed();
}

bool CalendarRoute::anyBudgetNeedsAttention(const CurrencyRules &rules) const
{
    const ExpenseStore &store = *m_tracker.store();
    return store.anyBudgetAtOrBeyond(
        ExpenseStore::budgetWarningShare(), store.displayedMonth(), rules.resolvedAppCurrency());
}
