import QtQuick
import QtQuick.Layouts
import Pennyloft.Design

// The rule form's two-part switch between Expense and Income. A rule of another stored kind selects
// neither part. Left and Right move between the parts by keyboard.
Item {
    id: root

    // "expense", "income" or another raw kind.
    property string kind: "expense"
    signal chosen(string kind)

    implicitHeight: 30
    activeFocusOnTab: true
    Accessible.role: Accessible.Grouping
    Accessible.name: "Kind"
    Keys.onLeftPressed: root.chosen("expense")
    Keys.onRightPressed: root.chosen("income")

    component KindPart: Item {
        id: part

        property string title
        property string symbol
        property string value
        property color tint
        readonly property bool selected: root.kind === value

        implicitHeight: 30
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        Accessible.role: Accessible.RadioButton
        Accessible.name: title
        Accessible.checked: selected
        Accessible.onPressAction: root.chosen(value)

        Rectangle {
            anchors.fill: parent
            anchors.margins: 2
            radius: 9
            opacity: part.selected ? 1 : 0
            visible: opacity > 0
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.lighter(part.tint, 1.15) }
                GradientStop { position: 1; color: part.tint }
            }

            // A quick, barely overshooting spring (about 0.15 s to settle).
            Behavior on opacity {
                SpringAnimation { spring: 12; damping: 0.57; epsilon: 0.005 }
            }
        }
        Row {
            anchors.centerIn: parent
            spacing: 6

            SymbolImage {
                name: part.symbol
                size: 10
                color: part.selected ? "white" : Tokens.textSecondary
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                text: part.title
                font.pixelSize: 12
                font.weight: part.selected ? Font.DemiBold : Font.Medium
                color: part.selected ? "white" : Tokens.textSecondary
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: root.chosen(part.value)
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: 9
        color: Tokens.fillSubtle
    }
    FocusRing {
        cornerRadius: 9
    }
    RowLayout {
        anchors.fill: parent
        spacing: 0

        KindPart { objectName: "expensePart"; title: "Expense"; symbol: "arrow.down.circle.fill"; value: "expense"; tint: Tokens.accentRed }
        KindPart { objectName: "incomePart"; title: "Income"; symbol: "arrow.up.circle.fill"; value: "income"; tint: Tokens.accentGreen }
    }
}
