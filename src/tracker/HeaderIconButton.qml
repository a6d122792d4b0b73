import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pennyloft.Design

// A plain symbol button whose whole 24 by 24 square takes clicks, with a tooltip. Tab reaches it and shows
// its ring; Space or Return presses it.
AbstractButton {
    id: root

    property string symbol
    property real symbolSize: 13
    property color color: SystemColors.primary
    property string help: ""
    property string accessibleName: help

    implicitWidth: 24
    implicitHeight: 24
    padding: 0
    // A narrow desktop font leaves every frame its full width; a wide one may take a little from each, so
    // that the month's title is never cut short.
    Layout.minimumWidth: 18
    focusPolicy: Qt.TabFocus
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    contentItem: Item {
        SymbolImage {
            anchors.centerIn: parent
            name: root.symbol
            size: root.symbolSize
            color: root.color
            opacity: root.pressed ? 0.6 : 1
        }
    }
    background: Item {}

    FocusRing {
        objectName: "focusRing"
        anchors.margins: -1
        cornerRadius: 6
    }

    ToolTip.visible: help !== "" && hovered
    ToolTip.text: help
    ToolTip.delay: 700
}
