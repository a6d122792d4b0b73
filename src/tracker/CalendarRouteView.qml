import QtQuick
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Tracker

// The home route: the month header, the month grid, the selected day and the month's figures.
ColumnLayout {
    id: root

    required property ExpenseTracker tracker
    readonly property DaySectionStack daySection: daySection

    spacing: 0

    MonthHeader {
        tracker: root.tracker
        Layout.fillWidth: true
        Layout.leftMargin: 12
        Layout.rightMargin: 12
        Layout.topMargin: 10
        Layout.bottomMargin: 6
    }
    CalendarView {
        objectName: "calendarView"
        calendar: root.tracker.calendarRoute
        Layout.fillWidth: true
        Layout.leftMargin: 26
        Layout.rightMargin: 26
    }
    Rectangle {
        color: Tokens.borderChip
        Layout.fillWidth: true
        Layout.preferredHeight: 1
        Layout.topMargin: 4
        Layout.bottomMargin: 4
    }
    DaySectionStack {
        id: daySection
        objectName: "daySection"
        tracker: root.tracker
        Layout.fillWidth: true
        Layout.fillHeight: true
    }
    Rectangle {
        color: Tokens.borderChip
        Layout.fillWidth: true
        Layout.preferredHeight: 1
    }
    MonthSummaryView {
        objectName: "monthSummary"
        summary: root.tracker.monthSummary
        Layout.fillWidth: true
        Layout.leftMargin: 12
        Layout.rightMargin: 12
        Layout.topMargin: 8
        Layout.bottomMargin: 8
    }
}
