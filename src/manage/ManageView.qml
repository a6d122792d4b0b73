import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Manage

// The "Accounts & Categories" screen: its header with Back, and one scrolling page of sections in this
// order: accounts, people, recurring rules, budgets, categories, then the data block.
FocusScope {
    id: root

    // The tracker whose management route shows the screen.
    required property QtObject tracker
    readonly property ManagementScreen screen: screen
    // An open menu closes with Escape before the screen does.
    property bool holdsEscape: false

    ManagementScreen {
        id: screen
        tracker: root.tracker
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ScreenHeader {
            objectName: "manageHeader"
            title: screen.title
            onClose: screen.close()
            Layout.fillWidth: true
        }

        Flickable {
            id: scroller
            objectName: "manageScroll"
            clip: true
            contentWidth: width
            contentHeight: page.implicitHeight + 24
            boundsBehavior: Flickable.StopAtBounds
            Layout.fillWidth: true
            Layout.fillHeight: true
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AlwaysOn
            }

            ColumnLayout {
                id: page
                x: 16
                y: 12
                width: scroller.width - 32
                spacing: 0

                AccountsSection {
                    objectName: "accountsSection"
                    screen: root.screen
                    Layout.fillWidth: true
                }
                PeopleSection {
                    objectName: "peopleSection"
                    screen: root.screen
                    Layout.topMargin: 20
                    Layout.fillWidth: true
                }
                // The recurring rules and the budgets each fill their own file.
                RulesSection {
                    objectName: "rulesSection"
                    screen: root.screen
                    Layout.topMargin: 20
                    Layout.fillWidth: true
                }
                BudgetsSection {
                    objectName: "budgetsSection"
                    screen: root.screen
                    Layout.topMargin: 20
                    Layout.fillWidth: true
                }
                CategoriesSection {
                    objectName: "categoriesSection"
                    screen: root.screen
                    Layout.topMargin: 20
                    Layout.fillWidth: true
                }
                DataSection {
                    objectName: "dataSection"
                    screen: root.screen
                    Layout.topMargin: 20
                    Layout.fillWidth: true
                }
            }
        }
    }
}
