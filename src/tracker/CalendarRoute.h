#pragma once

#include "CalendarCell.h"
#include "CalendarCells.h"
#include "DayActivity.h"

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class CurrencyRules;
class ExpenseTracker;

// The calendar route's month header and grid: the displayed month's title, the way back to today, the budget
// warning, the weekday row and one cell per day with its activity, today and the selection.
class CalendarRoute : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the tracker.")
    Q_PROPERTY(QString monthTitle READ monthTitle NOTIFY monthTitleChanged)
    Q_PROPERTY(bool awayFromThisMonth READ awayFromThisMonth NOTIFY awayFromThisMonthChanged)
    Q_PROPERTY(QString todayHelp READ todayHelp NOTIFY awayFromThisMonthChanged)
    Q_PROPERTY(bool showsBudgetDot READ showsBudgetDot NOTIFY showsBudgetDotChanged)
    Q_PROPERTY(QStringList weekdaySymbols READ weekdaySymbols NOTIFY weekdaySymbolsChanged)
    Q_PROPERTY(CalendarCells *cells READ cells CONSTANT)
    Q_PROPERTY(bool selectionArrivesFromTrailing READ selectionArrivesFromTrailing NOTIFY
            selectionArrivesFromTrailingChanged)

public:
    explicit CalendarRoute(ExpenseTracker &tracker);

    QString monthTitle() const { return m_monthTitle; }
    // The displayed month is not the current one.
    bool awayFromThisMonth() const { return m_awayFromThisMonth; }
    QString todayHelp() const
    {
        return m_awayFromThisMonth ? QStringLiteral("Back to today") : QStringLiteral("Today");
    }
    bool showsBudgetDot() const { return m_showsBudgetDot; }
    const QStringList &weekdaySymbols() const { return m_weekdaySymbols; }
    // Row by row, whole weeks.
    CalendarCells *cells() { return &m_cells; }
    // A day selected after the previous one slides in from the trailing edge, an earlier one from the
    // leading.
    bool selectionArrivesFromTrailing() const { return m_selectionArrivesFromTrailing; }

    Q_INVOKABLE void previousMonth();
    Q_INVOKABLE void nextMonth();
    Q_INVOKABLE void selectToday();
    Q_INVOKABLE void selectCell(int index);

    // `ledgerChanged`: something besides the selection and the displayed month may have changed, so the
    // month's activity and budgets are counted again.
    void refresh(const CurrencyRules &rules, bool ledgerChanged);

signals:
    void monthTitleChanged();
    void awayFromThisMonthChanged();
    void showsBudgetDotChanged();
    void weekdaySymbolsChanged();
    void selectionArrivesFromTrailingChanged();

private:
    // A budget of the displayed month at 80 % of its effective limit or beyond, each counted in its own code.
    bool anyBudgetNeedsAttention(const CurrencyRules &rules) const;

    template<class T> void update(T &value, T next, void (CalendarRoute::*notify)())
    {
        if (value == next)
            return;
        value = std::move(next);
        emit(this->*notify)();
    }

    ExpenseTracker &m_tracker;
    QString m_monthTitle;
    bool m_awayFromThisMonth = false;
    bool m_showsBudgetDot = false;
    QStringList m_weekdaySymbols;
    bool m_selectionArrivesFromTrailing = true;
    CalendarCells m_cells;

    // The displayed month's grid and activity, as counted at the last refresh that had to.
    QDateTime m_countedMonth;
    QList<CalendarCell> m_days;
    QMap<int, DayActivity> m_activity;
};
