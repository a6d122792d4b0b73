#pragma once

#include <QDateTime>

// One cell of a month's grid.
struct CalendarCell {
    // The first instant of the cell's day.
    QDateTime date;
    // A day of the grid's month, not one of the neighbouring months' days that pad its weeks.
    bool inMonth = false;
    // The cell's calendar date: not always that of `date`, since a day a time zone skipped whole starts with
    // the next one.
    QDate day;

    friend bool operator==(const CalendarCell &, const CalendarCell &) = default;
};
