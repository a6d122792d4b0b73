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

    // Menus whose current choice is not their first, where the pointer that opens them rests over their
    // third entry had the menu been drawn at the window's corner.
    MenuChip {
        id: kindChip
        x: 10
        y: 50
        title: "Any type"
        choices: ["Any type", "Expense", "Income", "Transfer"]
    }
    MenuChip {
        id: accountChip
        x: 120
        y: 50
        title: "Joint household savings account"
        choices: ["All accounts", { title: "Everyday checking account at the credit union", hue: 2 },
                  { title: "Joint household savings account", hue: 3 }, { title: "Cash", hue: 4 }]
    }

    RuleMenu {
        id: frequencyMenu
        x: 10
        y: 90
        width: 160
        titles: ["Monthly", "Every three months", "Weekly"]
        currentIndex: 2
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

        function test_aMenuOpensOnItsCurrentChoice_data() {
            return [
                { tag: "the first choice, opened by the pointer", chip: kindChip, byKeys: false, current: 0 },
                { tag: "the first choice, opened by keys", chip: kindChip, byKeys: true, current: 0 },
                { tag: "a later choice, opened by the pointer", chip: accountChip, byKeys: false, current: 2 },
                { tag: "a later choice, opened by keys", chip: accountChip, byKeys: true, current: 2 },
            ]
        }

        function test_aMenuOpensOnItsCurrentChoice(data) {
            if (data.byKeys) {
                data.chip.forceActiveFocus()
                keyClick(Qt.Key_Space)
            } else {
                mouseClick(data.chip)
            }
            tryVerify(() => data.chip.menu !== null && data.chip.menu.opened)
            const menu = data.chip.menu
            // Drawn where it belongs, with the pointer at rest over its chip.
            waitForRendering(menu.contentItem)
            tryVerify(() => menu.contentItem.mapToItem(root, 0, 0).y > data.chip.y + data.chip.height)
            waitForRendering(menu.contentItem)
            compare(menu.current, data.current)
            keyClick(Qt.Key_Escape)
            tryCompare(menu, "visible", false)
        }

        function test_aFormsMenuOpensOnItsChoice_data() {
            return [{ tag: "opened by the pointer", byKeys: false }, { tag: "opened by keys", byKeys: true }]
        }

        function test_aFormsMenuOpensOnItsChoice(data) {
            if (data.byKeys) {
                frequencyMenu.forceActiveFocus()
                keyClick(Qt.Key_Space)
            } else {
                mouseClick(frequencyMenu)
            }
            tryCompare(frequencyMenu, "menuOpen", true)
            const list = findChild(frequencyMenu, "menuList")
            verify(list)
            tryCompare(list, "currentIndex", 2)
            verify(list.itemAtIndex(2).lit, "the choice in force is lit")
            keyClick(Qt.Key_Escape)
            tryCompare(frequencyMenu, "menuOpen", false)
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
