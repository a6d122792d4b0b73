/*
 * Turns the store's displayed month and selected day into the properties and day cells the
 * calendar view shows. The navigation methods change the store and touch no member here; the new
 * state comes back through refresh(), which the tracker calls once it has a store. The grid, the
 * activity dots and the budget warning are kept between refreshes, while the title, today and the
 * selection are worked out on every call.
 */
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
    // The index is checked against the grid of the last refresh, which is empty before the first
    // one, so an early or stray click selects nothing.
    if (store && index >= 0 && index < m_days.size())
        store->select(m_days.at(index).date);
}

void CalendarRoute::refresh(const CurrencyRules &rules, bool ledgerChanged)
{
    const ExpenseStore &store = *m_tracker.store();
    const Calendar &calendar = store.calendar();
    const QDateTime now = m_tracker.options().clock.now();
    const QDateTime month = store.displayedMonth();
    const QDate shownDay = calendar.dateOf(month);
    const QDate today = calendar.dateOf(now);
    const QDate selected = calendar.dateOf(store.selectedDay());

    // A moved selection within the same month keeps the grid and dots already counted. A change of
    // month has to rebuild them even when the ledger stayed the same.
    if (ledgerChanged || month != m_countedMonth) {
        const CalendarGrid grid(month, calendar, m_tracker.calendarSymbols());
        m_days = grid.days();
        m_activity = DayActivity::inMonth(store.transactionsInMonth(month), calendar);
        m_countedMonth = month;
        update(m_weekdaySymbols, grid.weekdaySymbols(), &CalendarRoute::weekdaySymbolsChanged);
        update(m_showsBudgetDot, anyBudgetNeedsAttention(rules), &CalendarRoute::showsBudgetDotChanged);
    }
    update(m_monthTitle, CalendarGrid::monthTitle(month, calendar, m_tracker.calendarSymbols()),
        &CalendarRoute::monthTitleChanged);
    // The year is compared too, or January of last year would pass for this January.
    update(m_awayFromThisMonth, shownDay.year() != today.year() || shownDay.month() != today.month(),
        &CalendarRoute::awayFromThisMonthChanged);
    update(m_selectionArrivesFromTrailing, store.lastSelectionDirection() == TravelDirection::forward,
        &CalendarRoute::selectionArrivesFromTrailingChanged);

    QList<CalendarCells::Cell> cells;
    cells.reserve(m_days.size());
    for (const CalendarCell &cell : std::as_const(m_days)) {
        // The activity is keyed by day number alone: without the inMonth check, a leading cell for
        // the 31st of the previous month would take the dots of this month's 31st.
        const QDate day = cell.day;
        // Days of the neighbouring months never show activity.
        const DayActivity dots = cell.inMonth ? m_activity.value(day.day()) : DayActivity();
        cells.append({ day.day(), cell.inMonth, day == selected, day == today, dots.income, dots.expense });
    }
    m_cells.setCells(cells);
}

bool CalendarRoute::anyBudgetNeedsAttention(const CurrencyRules &rules) const
{
    const ExpenseStore &store = *m_tracker.store();
    return store.anyBudgetAtOrBeyond(
        ExpenseStore::budgetWarningShare(), store.displayedMonth(), rules.resolvedAppCurrency());
}
