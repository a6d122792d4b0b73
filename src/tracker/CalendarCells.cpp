/*
 * Serves the month grid's cells to a view as a flat list model. `setCells` compares the new cells
 * with the held ones row by row, reports just the roles that differ, and then adds or removes rows
 * at the end to match the new length.
 */
#include "CalendarCells.h"

namespace {

QList<int> changedRoles(const CalendarCells::Cell &before, const CalendarCells::Cell &after)
{
    QList<int> roles;
    if (before.day != after.day)
        roles.append(CalendarCells::dayRole);
    if (before.inMonth != after.inMonth)
        roles.append(CalendarCells::inMonthRole);
    if (before.selected != after.selected)
        roles.append(CalendarCells::selectedRole);
    if (before.today != after.today)
        roles.append(CalendarCells::todayRole);
    if (before.income != after.income)
        roles.append(CalendarCells::incomeRole);
    if (before.expense != after.expense)
        roles.append(CalendarCells::expenseRole);
    return roles;
}

} // namespace

int CalendarCells::rowCount(const QModelIndex &parent) const
{
    // A list has no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(m_cells.size());
}

QVariant CalendarCells::data(const QModelIndex &index, int role) const
{
    // Turns away stale or foreign indexes before the row is used to read the list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Cell &cell = m_cells.at(index.row());
    switch (role) {
    case dayRole:
        return cell.day;
    case inMonthRole:
        return cell.inMonth;
    case selectedRole:
        return cell.selected;
    case todayRole:
        return cell.today;
    case incomeRole:
        return cell.income;
    case expenseRole:
        return cell.expense;
    default:
        return {};
    }
}

QHash<int, QByteArray> CalendarCells::roleNames() const
{
    return {
        { dayRole, "day" },
        { inMonthRole, "inMonth" },
        { selectedRole, "selected" },
        { todayRole, "today" },
        { incomeRole, "income" },
        { expenseRole, "expense" },
    };
}

void CalendarCells::setCells(const QList<Cell> &cells)
{
    const qsizetype kept = std::min(m_cells.size(), cells.size());
    for (qsizetype row = 0; row < kept; ++row) {
        const QList<int> roles = changedRoles(m_cells.at(row), cells.at(row));
        if (roles.isEmpty())
            continue;
        // Stored before the signal, since a view may read the row again while handling it.
        m_cells[row] = cells.at(row);
        const QModelIndex at = index(int(row));
        emit dataChanged(at, at, roles);
    }
    // Only the tail changes: going from 35 cells to 42 inserts rows 35 to 41, and going back
    // removes the same rows. The begin call has to come before the list changes, and its last row
    // is inclusive.
    if (cells.size() > m_cells.size()) {
        beginInsertRows({}, int(m_cells.size()), int(cells.size() - 1));
        m_cells.append(cells.mid(m_cells.size()));
        endInsertRows();
    } else if (cells.size() < m_cells.size()) {
        beginRemoveRows({}, int(cells.size()), int(m_cells.size() - 1));
        m_cells.resize(cells.size());
        endRemoveRows();
    }
}
