import QtQuick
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

        function test_clickCallsTheActionWhenThereIsOne() {
            mouseClick(actionRow, 100, 20)
            compare(root.actions, 1)
            mouseClick(plainRow, 100, 15)
            compare(root.actions, 1)
        }
    }
}
