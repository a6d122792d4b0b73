import QtQuick
import QtTest
import Pennyloft.Design

Item {
    id: root
    width: 320
    height: 200

    property int taps: 0
    property int edits: 0
    property int deletes: 0

    Column {
        width: 320

        TransactionRow {
            id: dayRow
            width: parent.width
            symbol: "arrow.left.arrow.right"
            title: "To savings"
            subtitle: "Checking → Savings"
            amountText: "$500.00"
            tone: "transfer"
            transferBadge: "out"
            onEditRequested: root.edits += 1
            onDeleteRequested: root.deletes += 1
        }
        TransactionRow {
            id: searchRow
            width: parent.width
            symbol: "cart"
            hue: 2
            title: "Groceries"
            subtitle: "Groceries · Checking"
            amountText: "−$54.20"
            tone: "expense"
            transferBadge: "out"
            dateLabel: "Mar 4"
            tapAction: function() { root.taps += 1 }
            onEditRequested: root.edits += 1
        }
    }

    TestCase {
        name: "TransactionRow"
        when: windowShown

        function init() {
            root.taps = 0
            root.edits = 0
            root.deletes = 0
        }

        function test_amountTakesTheColourOfItsKind_data() {
            return [
                { tag: "income", tone: "income", color: Tokens.accentGreen },
                { tag: "expense", tone: "expense", color: Tokens.accentRed },
                { tag: "transfer", tone: "transfer", color: Tokens.accentBlue },
            ]
        }

        function test_amountTakesTheColourOfItsKind(data) {
            dayRow.tone = data.tone
            verify(Qt.colorEqual(findChild(dayRow, "amount").color, data.color))
            dayRow.tone = "transfer"
        }

        function test_aDateLabelTakesThePlaceOfTheBadge() {
            verify(findChild(dayRow, "transferBadge").visible)
            verify(!findChild(searchRow, "transferBadge").visible)
            compare(findChild(searchRow, "dateLabel").text, "Mar 4")
            verify(findChild(searchRow, "dateLabel").visible)
        }

        function test_theSymbolIsTintedByItsHue() {
            verify(Qt.colorEqual(findChild(searchRow, "listRow").iconColor, Tokens.hueColors[2]))
            verify(Qt.colorEqual(findChild(dayRow, "listRow").iconColor, SystemColors.secondary))
        }

        function test_aClickTapsOrEdits() {
            mouseClick(dayRow, 100, 22)
            compare(root.edits, 1)
            mouseClick(searchRow, 100, 22)
            compare(root.taps, 1)
            compare(root.edits, 1)
        }

        function test_theContextMenuEditsOrDeletes() {
            verify(!findChild(dayRow, "contextMenu"), "the menu is made when first asked for")
            mouseClick(dayRow, 60, 22, Qt.RightButton)
            const menu = findChild(dayRow, "contextMenu")
            verify(menu)
            tryVerify(() => menu.opened)
            // The second choice, Delete: 4 of padding and 24 a choice.
            mouseClick(menu.contentItem, 30, 24 + 12)
            tryVerify(() => !menu.visible)
            compare(root.deletes, 1)
            compare(root.edits, 0)
        }
    }
}
