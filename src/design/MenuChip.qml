import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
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
    // The choice in force, which the menu opens on: by default the one the chip is titled after.
    property int currentChoice: -1
    readonly property bool menuOpen: menu !== null && menu.opened
    // Made when first opened: most chips on a screen are never opened.
    property ChoiceMenu menu: null
    readonly property color foreground: active ? SystemColors.primary : SystemColors.secondary
    signal chosen(int index)

    implicitWidth: symbolImage.implicitWidth + row.spacing + Math.min(titleText.implicitWidth, maximumTitleWidth)
                   + 16
    implicitHeight: row.implicitHeight + 8
    // In a row too narrow for it, the title gives way (whole in the tooltip) rather than widen the screen.
    // The layout rounds widths down: a fraction short, a title that fits would elide.
    Layout.fillWidth: true
    Layout.minimumWidth: Math.min(Math.ceil(implicitWidth), 96)
    Layout.maximumWidth: Math.ceil(implicitWidth)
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
            id: symbolImage
            name: root.symbol
            size: 10
            color: root.symbolColor
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            id: titleText
            objectName: "chipTitle"
            text: root.title
            font.pixelSize: 11
            font.weight: root.titleMedium ? Font.Medium : Font.Normal
            color: root.foreground
            elide: Text.ElideRight
            maximumLineCount: 1
            width: Math.max(0, Math.min(implicitWidth, root.maximumTitleWidth,
                                        root.width - 16 - symbolImage.width - row.spacing))
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.madeMenu().open()
    }
    ToolTip.visible: (help !== "" || titleText.truncated) && mouse.containsMouse
                     && !(menu !== null && menu.visible)
    ToolTip.text: titleText.truncated ? (help !== "" ? root.title + "\n" + help : root.title) : help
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
            currentChoice: root.currentChoice >= 0 ? root.currentChoice : indexOfTitle(root.title)
            onChosen: index => root.chosen(index)
        }
    }
}
