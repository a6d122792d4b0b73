import QtQuick
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Tracker

// Month navigation, the month's title, the way back to today and the buttons that open the other screens.
RowLayout {
    id: root

    required property ExpenseTracker tracker
    readonly property CalendarRoute calendar: tracker.calendarRoute

    spacing: 4

    HeaderIconButton {
        objectName: "previousMonth"
        symbol: "chevron.left"
        symbolSize: 12
        accessibleName: "Previous month"
        onClicked: root.calendar.previousMonth()
    }
    Text {
        objectName: "monthTitle"
        text: root.calendar.monthTitle
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: SystemColors.primary
        maximumLineCount: 1
        Layout.minimumWidth: implicitWidth
    }
    HeaderIconButton {
        objectName: "nextMonth"
        symbol: "chevron.right"
        symbolSize: 12
        accessibleName: "Next month"
        onClicked: root.calendar.nextMonth()
    }
    Item {
        Layout.fillWidth: true
        Layout.minimumWidth: 0
        Layout.preferredWidth: 8
    }
    HeaderIconButton {
        objectName: "todayButton"
        symbol: "calendar"
        color: root.calendar.awayFromThisMonth ? Tokens.accentBlue : SystemColors.primary
        help: root.calendar.todayHelp
        onClicked: root.calendar.selectToday()
    }
    HeaderIconButton {
        objectName: "searchButton"
        symbol: "magnifyingglass"
        help: "Search transactions"
        onClicked: root.tracker.openSearch()
    }
    HeaderIconButton {
        objectName: "dashboardButton"
        symbol: "square.grid.2x2"
        help: "Dashboard"
        onClicked: root.tracker.openDashboard()
    }
    HeaderIconButton {
        objectName: "budgetsButton"
        symbol: "chart.bar"
        help: "Budgets"
        onClicked: root.tracker.openBudgets()

        Rectangle {
            objectName: "budgetDot"
            visible: root.calendar.showsBudgetDot
            width: 6
            height: 6
            radius: 3
            color: Tokens.accentRed
            x: parent.width - width + 2
            y: -1
        }
    }
    HeaderIconButton {
        objectName: "reportsButton"
        symbol: "chart.pie"
        help: "Reports"
        onClicked: root.tracker.openReports()
    }
    HeaderIconButton {
        objectName: "manageButton"
        symbol: "slider.horizontal.3"
        help: "Accounts and categories"
        onClicked: root.tracker.openManage()
    }
}
