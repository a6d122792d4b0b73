import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pennyloft.Design

// A plain symbol button whose whole 24 by 24 square takes clicks, with a tooltip.
Item {
    id: root

    property string symbol
    property real symbolSize: 13
    property color color: SystemColors.primary
    property string help: ""
    property string accessibleName: help
    signal clicked()

    implicitWidth: 24
    implicitHeight: 24
    // A narrow desktop font leaves every frame its full width; a wide one may take a little from each, so
    // that the month's title is never cut short.
    Layout.minimumWidth: 18
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.onPressAction: clicked()

    SymbolImage {
        anchors.centerIn: parent
        name: root.symbol
        size: root.symbolSize
        color: root.color
        opacity: mouse.pressed ? 0.6 : 1
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.clicked()
    }

    ToolTip.visible: help !== "" && mouse.containsMouse
    ToolTip.text: help
    ToolTip.delay: 700
}
