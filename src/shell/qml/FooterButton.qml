import QtQuick
import QtQuick.Controls.Basic
import Pennyloft.Design

// A footer symbol button: the whole 22×22 square takes clicks, the tooltip explains it. Tab reaches it;
// Space or Return presses it.
AbstractButton {
    id: button

    property string symbol
    property color symbolColor: SystemColors.secondary
    property string help
    property bool showsDot: false

    implicitWidth: 22
    implicitHeight: 22
    focusPolicy: Qt.TabFocus
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    hoverEnabled: true
    Accessible.role: Accessible.Button
    // The symbol says nothing to a screen reader: without a name of its own the button is its tooltip.
    Accessible.name: text !== "" ? text : help

    // Beside the buttons, over the footer bar, not above them where it would cover the month's figures.
    ToolTip {
        id: tip
        objectName: "toolTip"
        visible: button.hovered && button.help.length > 0
        delay: 600
        text: button.help
        width: Math.min(implicitWidth, 210)
        x: -width - 6
        y: button.height + 4 - height
    }
    ToolTipAppearance {
        target: tip
    }

    contentItem: Item {
        SymbolImage {
            id: glyph
            anchors.centerIn: parent
            name: button.symbol
            size: 12
            font.weight: Font.Medium
            color: button.symbolColor
            opacity: button.pressed ? 0.6 : 1
        }
        Rectangle {
            objectName: "updateDot"
            visible: button.showsDot
            width: 6
            height: 6
            radius: 3
            color: SystemColors.blue
            x: glyph.x + glyph.width - width / 2 + 2
            y: glyph.y - height / 2 - 2
        }
    }
    background: Item {}

    FocusRing {
        objectName: "focusRing"
        anchors.margins: -1
        cornerRadius: 6
    }
}
