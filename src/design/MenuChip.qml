import QtQuick
import QtQuick.Controls.Basic
import Pennyloft.Design

// A borderless menu at its natural size: a symbol and a title on a faint rounded fill, opening its choices
// under it.
Item {
    id: root

    property string symbol
    property color symbolColor: foreground
    property string title
    property bool active: false
    property bool titleMedium: true
    property real maximumTitleWidth: 1000
    property string help: ""
    property bool opensUpward: false
    property var choices: []
    readonly property bool menuOpen: menu !== null && menu.opened
    // Made when first opened: most chips on a screen are never opened.
    property ChoiceMenu menu: null
    readonly property color foreground: active ? SystemColors.primary : SystemColors.secondary
    signal chosen(int index)

    implicitWidth: row.implicitWidth + 16
    implicitHeight: row.implicitHeight + 8
    activeFocusOnTab: true
    Keys.onReturnPressed: madeMenu().openFromKeyboard(root)
    Keys.onEnterPressed: madeMenu().openFromKeyboard(root)
    Keys.onPressed: event => menuKeys.press(event)
    MenuButtonKeys {
        id: menuKeys
        onOpenRequested: root.madeMenu().openFromKeyboard(root)
    }
    Accessible.role: Accessible.ButtonMenu
    Accessible.name: title
    Accessible.onPressAction: madeMenu().open()

    Rectangle {
        anchors.fill: parent
        radius: 7
        color: SystemColors.quinaryFill
        opacity: 0.6
    }
    FocusRing {
        anchors.margins: 0
        radius: 7
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4

        SymbolImage {
            name: root.symbol
            size: 10
            color: root.symbolColor
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            objectName: "chipTitle"
            text: root.title
            font.pixelSize: 11
            font.weight: root.titleMedium ? Font.Medium : Font.Normal
            color: root.foreground
            elide: Text.ElideRight
            maximumLineCount: 1
            width: Math.min(implicitWidth, root.maximumTitleWidth)
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.madeMenu().open()
    }
    ToolTip.visible: help !== "" && mouse.containsMouse && !(menu !== null && menu.visible)
    ToolTip.text: help
    ToolTip.delay: 700

    function madeMenu() {
        if (menu === null)
            menu = menuComponent.createObject(root)
        return menu
    }

    Component {
        id: menuComponent

        ChoiceMenu {
            y: root.opensUpward ? -height - 2 : root.height + 2
            choices: root.choices
            onChosen: index => root.chosen(index)
        }
    }
}
