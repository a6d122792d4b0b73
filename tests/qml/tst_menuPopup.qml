import QtQuick
import QtTest
import Pennyloft.Design
import Pennyloft.Manage

// Menus whose titles change with the choice made in them (a rule's Pause turning into Resume) close after
// it, and give the keyboard back to the row they were opened from.
Item {
    id: root
    width: 320
    height: 300

    property bool paused: false
    property int edits: 0

    ManageRow {
        id: row
        y: 10
        width: 300
        height: 44
        title: "Rent"
        menuTitles: ["Edit…", root.paused ? "Resume" : "Pause", "Delete"]
        menuActions: [() => root.edits += 1, () => root.paused = !root.paused, () => {}]
    }

    MenuPopup {
        id: menu
        y: 60
        titles: root.paused ? ["Resume", "Delete"] : ["Pause", "Delete"]
        onChosen: index => { if (index === 0) root.paused = !root.paused }
    }

    TestCase {
        name: "MenuPopup"
        when: windowShown

        function init() {
            root.paused = false
            root.edits = 0
        }

        function test_aMenuClosesAfterAClickThatChangesItsTitles() {
            menu.open()
            tryCompare(menu, "opened", true)
            const list = findChild(menu.contentItem, "menuList") || menu.contentItem
            const entry = list.itemAtIndex(0)
            verify(entry)
            mouseClick(entry)
            compare(root.paused, true)
            tryCompare(menu, "visible", false)
        }

        function test_aRowMenuFromTheKeyboardClosesAndGivesTheFocusBackToTheRow() {
            row.forceActiveFocus()
            keyClick(Qt.Key_Menu)
            tryCompare(row, "menuOpen", true)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            compare(root.paused, true)
            tryCompare(row, "menuOpen", false)
            verify(row.activeFocus, "the row has the keyboard again")

            // Shift+F10 opens it too; Resume changes the title back and the menu closes again.
            keyClick(Qt.Key_F10, Qt.ShiftModifier)
            tryCompare(row, "menuOpen", true)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            compare(root.paused, false)
            tryCompare(row, "menuOpen", false)
            verify(row.activeFocus)
        }

        function test_aRowMenuOpenedWithThePointerLeavesTheFocusOnTheRowAfterAChoice() {
            mouseClick(row, 150, 22, Qt.RightButton)
            tryCompare(row, "menuOpen", true)
            const list = findChild(row, "rowMenu").contentItem
            mouseClick(list.itemAtIndex(0))
            compare(root.edits, 1)
            tryCompare(row, "menuOpen", false)
            verify(row.activeFocus, "the focus never falls off the page")
        }
    }
}
