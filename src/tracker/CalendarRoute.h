#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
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
    Q_PROPERTY(QString monthTitle READ monthTitle NOTIFY changed)
    Q_PROPERTY(bool awayFromThisMonth READ awayFromThisMonth NOTIFY changed)
    Q_PROPERTY(QString todayHelp READ todayHelp NOTIFY changed)
    Q_PROPERTY(bool showsBudgetDot READ showsBudgetDot NOTIFY changed)
    Q_PROPERTY(QStringList weekdaySymbols READ weekdaySymbols NOTIFY changed)
    Q_PROPERTY(QVariantList cells READ cells NOTIFY changed)
    Q_PROPERTY(bool selectionArrivesFromTrailing READ selectionArrivesFromTrailing NOTIFY changed)

public:
    explicit CalendarRoute(ExpenseTracker &tracker);

    QString monthTitle() const { return m_state.monthTitle; }
    // The displayed month is not the current one.
    bool awayFromThisMonth() const { return m_state.awayFromThisMonth; }
    QString todayHelp() const
    {
        return m_state.awayFromThisMonth ? QStringLiteral("Back to today") : QStringLiteral("Today");
    }
    bool showsBudgetDot() const { return m_state.showsBudgetDot; }
    const QStringList &weekdaySymbols() const { return m_state.weekdaySymbols; }
    // One map per cell, row by row: day (its number), inMonth, selected, today, income, expense.
    const QVariantList &cells() const { return m_state.cells; }
    // A day selected after the previous one slides in from the trailing edge, an earlier one from the
    // leading.
    bool selectionArrivesFromTrailing() const { return m_state.selectionArrivesFromTrailing; }

    Q_INVOKABLE void previousMonth();
    Q_INVOKABLE void nextMonth();
    Q_INVOKABLE void selectToday();
    Q_INVOKABLE void selectCell(int index);

    void refresh(const CurrencyRules &rules);

signals:
    void changed();

private:
    struct State {
        QString monthTitle;
        bool awayFromThisMonth = false;
        bool showsBudgetDot = false;
        QStringList weekdaySymbols;
        QVariantList cells;
        QList<QDateTime> cellDates;
        bool selectionArrivesFromTrailing = true;

        friend bool operator==(const State &, const State &) = default;
    };

    // A budget of the displayed month at 80 % of its effective limit or beyond, each counted in its own code.
    bool anyBudgetNeedsAttention(const CurrencyRules &rules) const;

    ExpenseTracker &m_tracker;
    State m_state;
};
