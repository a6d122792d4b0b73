#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

// The month grid's cells, row by row. A new month or selection changes the rows in place and reports only
// the roles that changed, so a view keeps its delegates.
class CalendarCells : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the calendar route.")

public:
    enum Role {
        // The day's number.
        dayRole = Qt::UserRole + 1,
        inMonthRole,
        selectedRole,
        todayRole,
        incomeRole,
        expenseRole,
    };

    struct Cell {
        int day = 0;
        bool inMonth = false;
        bool selected = false;
        bool today = false;
        bool income = false;
        bool expense = false;

        friend bool operator==(const Cell &, const Cell &) = default;
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<Cell> &cells() const { return m_cells; }
    void setCells(const QList<Cell> &cells);

private:
    QList<Cell> m_cells;
};
