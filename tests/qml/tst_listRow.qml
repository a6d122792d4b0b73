import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Pennyloft.Design

Item {
    id: root
    width: 320
    height: 200

    property int actions: 0

    Column {
        width: 320

        ListRow {
            id: actionRow
            width: parent.width
            icon: "creditcard"
            iconInTintedCircle: true
            title: "Checking"
            subtitle: "USD"
            action: function() { root.actions += 1 }
        }
        ListRow {
            id: plainRow
            width: parent.width
            height: 30
            icon: "person"
            iconInTintedCircle: true
            title: "Mom"
        }
        ListRow {
            id: longRow
            width: parent.width
            icon: "creditcard"
            iconInTintedCircle: true
            title: "Everyday Checking Account at First Bank of the West"
            subtitle: ""

            Text {
                objectName: "figure"
                text: "€12,345.67"
                font.pixelSize: 12
            }
            Text {
                objectName: "tag"
                text: "EUR"
                font.pixelSize: 9
            }
        }
    }

    TestCase {
        name: "ListRow"
        when: windowShown

        function init() {
            root.actions = 0
            mouseMove(root, 319, 199)
        }

        function test_tintedCircleFollowsTheHeight() {
            compare(findChild(actionRow, "tintedCircle").width, 28)
            compare(findChild(plainRow, "tintedCircle").width, 22)
            compare(findChild(plainRow, "tintedCircle").height, 22)
        }

        function test_highlightsOnHover_data() {
            return [ { tag: "with an action", row: actionRow }, { tag: "without an action", row: plainRow } ]
        }

        function test_highlightsOnHover(data) {
            const highlight = findChild(data.row, "highlight")
            verify(!data.row.hovering)
            verify(Qt.colorEqual(highlight.color, "transparent"))
            mouseMove(data.row, 100, data.row.height / 2)
            tryVerify(() => data.row.hovering)
            verify(Qt.colorEqual(highlight.color, Tokens.bgRowHover))
            mouseMove(root, 319, 199)
            tryVerify(() => !data.row.hovering)
        }

        // A long title gives way to the figures beside it: they keep their whole width inside the row.
        function test_aLongTitleGivesWayToTheFigures() {
            const title = findChild(longRow, "title")
            verify(title.truncated)
            for (const name of ["figure", "tag"]) {
                const figure = findChild(longRow, name)
                const box = figure.mapToItem(longRow, 0, 0, figure.width, figure.height)
                verify(box.x + box.width <= longRow.width, name + " ends at " + (box.x + box.width))
                verify(figure.width >= figure.implicitWidth, name + " is squeezed")
                verify(box.x >= title.mapToItem(longRow, title.width, 0).x, name + " overlaps the title")
            }
        }

        // A cut title shows whole in the tooltip while the pointer is over the row, and while the row says
        // so (its row has the keyboard); a whole title shows none.
        function test_aCutTitleShowsWholeInATooltip() {
            const tip = longRow.ToolTip.toolTip
            verify(!tip.visible)
            mouseMove(longRow, 100, longRow.height / 2)
            tryVerify(() => tip.visible)
            compare(tip.text, longRow.title)
            mouseMove(root, 319, 199)
            tryVerify(() => !tip.visible)

            longRow.showsWholeTitle = true
            tryVerify(() => tip.visible)
            compare(tip.text, longRow.title)
            longRow.showsWholeTitle = false
            tryVerify(() => !tip.visible)

            plainRow.showsWholeTitle = true
            wait(0)
            verify(!tip.visible)
            plainRow.showsWholeTitle = false
        }

        // The part of a subtitle that yields is cut short so that what follows it always shows.
        function test_theYieldingPartOfASubtitleGivesWay() {
            const name = "Everyday Checking Account at First Bank"
            const text = "Weekly on Tuesday · " + name + " (EUR) · paused"
            longRow.subtitleLines = 2
            longRow.subtitle = text
            longRow.subtitleYields = { start: text.indexOf(name), length: name.length }
            const subtitle = findChild(longRow, "subtitle")
            tryVerify(() => subtitle.text !== text)
            verify(!subtitle.truncated)
            verify(subtitle.text.startsWith("Weekly on Tuesday · Everyday"), subtitle.text)
            verify(subtitle.text.endsWith("\u2026 (EUR) · paused"), subtitle.text)

            // With room for it all, the whole subtitle.
            longRow.subtitle = "Weekly on Tuesday · Bank · paused"
            longRow.subtitleYields = { start: 20, length: 4 }
            compare(subtitle.text, "Weekly on Tuesday · Bank · paused")
            longRow.subtitleYields = null
            longRow.subtitle = ""
            longRow.subtitleLines = 1
        }

        function test_clickCallsTheActionWhenThereIsOne() {
            mouseClick(actionRow, 100, 20)
            compare(root.actions, 1)
            mouseClick(plainRow, 100, 15)
            compare(root.actions, 1)
        }
    }
}
