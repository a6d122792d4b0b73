import QtQuick
import QtQuick.Controls.Basic
import Pennyloft.Design

// The look of a two-tap delete: a red trash symbol in a 24 × 24 square, or, while armed, "Delete?" in white
// on a red capsule. It keeps no state: `armed` is the caller's, and every press goes to the caller.
Item {
    id: root

    property bool armed: false
    // The tooltip; empty shows none.
    property string help: ""
    signal pressed()

    implicitWidth: root.armed ? capsule.width : 24
    implicitHeight: 24
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: root.help !== "" ? root.help : (root.armed ? "Delete?" : "Delete")
    Accessible.onPressAction: root.pressed()
    Keys.onSpacePressed: root.pressed()
    Keys.onReturnPressed: root.pressed()
    Keys.onEnterPressed: root.pressed()

    SymbolImage {
        anchors.centerIn: parent
        visible: !root.armed
        name: "trash"
        size: 12
        color: Tokens.accentRed
    }
    Rectangle {
        id: capsule
        anchors.centerIn: parent
        visible: root.armed
        width: armedLabel.implicitWidth + 18
        height: armedLabel.implicitHeight + 8
        radius: height / 2
        color: Tokens.accentRed

        Text {
            id: armedLabel
            anchors.centerIn: parent
            text: "Delete?"
            font.pixelSize: 11
            font.weight: Font.DemiBold
            color: "white"
        }
    }
    FocusRing {
        cornerRadius: 12
    }
    MouseArea {
        id: mouse
        objectName: "armedDeleteMouse"
        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.pressed()
        onContainsMouseChanged: if (containsMouse) tipLoader.active = true
    }
    // A tooltip of its own: the shared one keeps the text it had when the pointer arrived. Made when the
    // pointer first comes: a list shows a button on every row.
    Loader {
        id: tipLoader
        // The tooltip places itself by its parent: the item it comes in has the button's bounds.
        anchors.fill: parent
        active: false
        sourceComponent: Item {
            ToolTip {
                id: tip
                objectName: "deleteHelp"
                visible: root.help !== "" && mouse.containsMouse
                delay: 700
                text: root.help
            }
            ToolTipAppearance {
                target: tip
            }
        }
    }
}
