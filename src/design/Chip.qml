import QtQuick
import QtQuick.Controls.Basic
import Pennyloft.Design

// A selectable chip in a category hue: a symbol (or a person's initial in a small circle) and a label.
Item {
    id: root

    property string label
    property string icon: "tag"
    // A CategoryHue, by its position: coral 0, amber 1, blue 2, green 3, teal 4, violet 5, pink 6, gray 7.
    property int hue: 7
    property bool isPill: false
    // Short text shown in place of the symbol; empty shows the symbol.
    property string avatar: ""
    // Fill while selected in place of the hue's colour; undefined keeps the hue.
    property var selectedColor: undefined
    property bool isSelected: false
    // The widest the chip may be, its row's width for instance: a longer label is cut short with an ellipsis.
    property real maximumWidth: Infinity

    // The group of exclusive choices the chip belongs to, if any: then the group is one Tab stop and the
    // arrow keys move inside it.
    property ChipGroup group: null

    signal clicked()

    readonly property bool hasSelectedColor: selectedColor !== undefined && selectedColor !== null
    readonly property color hueColor: Tokens.hueColors[hue]
    readonly property color foreground: isSelected ? (hasSelectedColor ? "white" : Tokens.hueOnColors[hue]) : hueColor
    readonly property bool pressed: mouse.pressed

    implicitWidth: Math.min(leadingWidth + content.spacing + labelText.implicitWidth + 18, maximumWidth)
    readonly property real leadingWidth: avatar !== "" ? 14 : symbol.implicitWidth
    implicitHeight: content.implicitHeight + 10
    activeFocusOnTab: group ? group.stop === root : true
    // Space or Return toggles the chip like a click; the key goes no further. Return on the chosen chip of a
    // group is the group's: it chooses nothing more.
    Keys.onSpacePressed: event => { event.accepted = true; root.clicked() }
    Keys.onReturnPressed: event => root.pressReturn(event)
    Keys.onEnterPressed: event => root.pressReturn(event)
    Keys.onPressed: event => {
        if (group)
            group.pressKey(root, event)
    }

    function pressReturn(event) {
        event.accepted = true
        if (group && isSelected)
            group.accepted()
        else
            root.clicked()
    }

    onActiveFocusChanged: if (group) group.settle()
    onIsSelectedChanged: if (group) group.settle()
    onVisibleChanged: if (group) group.settle()
    Component.onCompleted: {
        if (group) {
            group.row = parent
            group.settle()
        }
    }
    Component.onDestruction: if (group) group.settle(root)
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.checkable: true
    Accessible.checked: isSelected
    Accessible.onPressAction: clicked()

    Rectangle {
        objectName: "background"
        anchors.fill: parent
        radius: root.isPill ? 14 : 8
        color: root.isSelected ? (root.hasSelectedColor ? root.selectedColor : root.hueColor) : root.hueColor
        opacity: root.isSelected ? 1 : 0.1
    }

    Row {
        id: content
        anchors.centerIn: parent
        spacing: 4

        Item {
            objectName: "avatar"
            visible: root.avatar !== ""
            width: 14
            height: 14
            anchors.verticalCenter: parent.verticalCenter

            Rectangle {
                anchors.fill: parent
                radius: 7
                color: root.isSelected ? "white" : root.hueColor
                opacity: root.isSelected ? 0.25 : 0.2
            }
            Text {
                anchors.centerIn: parent
                text: root.avatar
                font.pixelSize: 8
                font.weight: Font.DemiBold
                color: root.foreground
            }
        }
        SymbolImage {
            id: symbol
            objectName: "symbol"
            visible: root.avatar === ""
            name: root.icon
            size: 9
            color: root.foreground
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            id: labelText
            objectName: "label"
            width: Math.max(0, Math.min(implicitWidth, root.width - 18 - root.leadingWidth - content.spacing))
            text: root.label
            font.pixelSize: 11
            font.weight: root.isSelected ? Font.DemiBold : Font.Normal
            color: root.foreground
            elide: Text.ElideRight
            maximumLineCount: 1
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    FocusRing {
        objectName: "focusRing"
        cornerRadius: root.isPill ? 14 : 8
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: labelText.truncated
        onClicked: root.clicked()
    }
    ToolTip.visible: labelText.truncated && mouse.containsMouse
    ToolTip.text: label
    ToolTip.delay: 700
}
