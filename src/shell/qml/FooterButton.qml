import QtQuick
import QtQuick.Controls.Basic
import Pennyloft.Design

// A footer symbol button: the whole 22×22 square takes clicks, the tooltip explains it.
AbstractButton {
    id: button

    property string symbol
    property color symbolColor: SystemColors.secondary
    property string help
    property bool showsDot: false

    implicitWidth: 22
    implicitHeight: 22
    focusPolicy: Qt.NoFocus
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: text

    ToolTip.visible: hovered && help.length > 0
    ToolTip.delay: 600
    ToolTip.text: help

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
}
