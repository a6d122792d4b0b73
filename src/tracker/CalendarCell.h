#pragma once

#include <QDateTime>

// One cell of a month's grid.
struct CalendarCell {
    // The first instant of the cell's day.
    QDateTime date;
    // A day of the grid's month, not one of the neighbouring months' days that pad its weeks.
    bool inMonth = false;

    friend bool operator==(const CalendarCell &, const CalendarCell &) = default;
};
