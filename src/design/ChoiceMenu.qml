import QtQuick
import QtQuick.Controls.Basic
import Pennyloft.Design

// A small menu of choices drawn in the panel's colours. Each choice is a title or a map with `title`, and
// optionally `hue` (a CategoryHue position, shown as a dot before the title) or `destructive` (red).
// Up and Down move through the choices, Home and End go to the first and the last, Return or Space takes
// one, Escape closes.
Popup {
    id: root

    property var choices: []
    // The choice in force, which the menu opens on; -1 for none.
    property int currentChoice: -1
    // The choice the keyboard is on; -1 for none.
    property int current: -1
    signal chosen(int index)

    // The position of the choice titled `title`, else -1.
    function indexOfTitle(title) {
        return choices.findIndex(choice => (typeof choice === "object" ? choice.title : choice) === title)
    }

    focus: true
    onAboutToShow: {
        current = currentChoice
        pointerFollowed = false
    }
    // The pointer lights the choice it moves over once the menu has been drawn where it belongs: the menu
    // is first laid out at the window's corner, and the pointer resting there (on the button that opened
    // it) would light a choice it never went to.
    property bool pointerFollowed: false
    onOpened: firstFrame.enabled = true
    Connections {
        id: firstFrame
        enabled: false
        target: root.contentItem ? root.contentItem.Window.window : null
        function onFrameSwapped() {
            firstFrame.enabled = false
            root.pointerFollowed = root.visible
        }
    }

    // What takes the keyboard back once the menu closes.
    property Item focusAfterClose: null
    onClosed: {
        if (focusAfterClose)
            focusAfterClose.forceActiveFocus()
        focusAfterClose = null
    }

    // Opens with the keyboard on the choice in force, else the first; `returnTo` gets the focus back
    // afterwards.
    function openFromKeyboard(returnTo) {
        focusAfterClose = returnTo === undefined ? null : returnTo
        open()
        current = Math.max(0, Math.min(currentChoice, choices.length - 1))
    }
    // Closes first, then tells: a choice may change the choices, which builds every entry again.
    function choose(index) {
        if (index < 0 || index >= choices.length)
            return
        close()
        chosen(index)
    }

    padding: 4
    margins: 6
    implicitWidth: Math.max(120, column.implicitWidth + leftPadding + rightPadding)

    background: Rectangle {
        radius: 8
        color: SystemColors.windowBackground
        border.width: 1
        border.color: Tokens.borderChip
    }

    contentItem: Column {
        id: column
        objectName: "menuList"

        focus: true
        Keys.onUpPressed: root.current = Math.max(0, root.current - 1)
        Keys.onDownPressed: root.current = Math.min(root.choices.length - 1, root.current + 1)
        Keys.onReturnPressed: root.choose(root.current)
        Keys.onEnterPressed: root.choose(root.current)
        Keys.onSpacePressed: root.choose(root.current)
        Keys.onPressed: event => {
            if (event.key === Qt.Key_Home)
                root.current = root.choices.length > 0 ? 0 : -1
            else if (event.key === Qt.Key_End)
                root.current = root.choices.length - 1
            else
                return
            event.accepted = true
        }

        Repeater {
            model: root.choices

            Item {
                id: choice

                required property var modelData
                required property int index
                readonly property bool hasHue: typeof modelData === "object" && modelData.hue !== undefined
                readonly property string title: typeof modelData === "object" ? modelData.title : modelData
                readonly property bool destructive: typeof modelData === "object" && modelData.destructive === true
                readonly property bool lit: root.current === index

                implicitWidth: row.implicitWidth + 20
                implicitHeight: 24
                width: Math.max(implicitWidth, root.availableWidth)
                Accessible.role: Accessible.MenuItem
                Accessible.name: title
                Accessible.onPressAction: root.choose(index)

                Rectangle {
                    anchors.fill: parent
                    radius: 5
                    color: choice.lit ? (choice.destructive ? SystemColors.red : Tokens.accentBlue) : "transparent"
                }
                Row {
                    id: row
                    anchors.verticalCenter: parent.verticalCenter
                    x: 10
                    spacing: 6

                    Rectangle {
                        visible: choice.hasHue
                        width: 6
                        height: 6
                        radius: 3
                        color: choice.hasHue ? Tokens.hueColors[choice.modelData.hue] : "transparent"
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Text {
                        text: choice.title
                        font.pixelSize: 12
                        color: choice.lit ? "white" : choice.destructive ? SystemColors.red : SystemColors.primary
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                MouseArea {
                    id: mouse
                    anchors.fill: parent
                    hoverEnabled: true
                    onContainsMouseChanged: if (containsMouse && root.pointerFollowed) root.current = choice.index
                    onPositionChanged: if (root.pointerFollowed) root.current = choice.index
                    onClicked: root.choose(choice.index)
                }
            }
        }
    }
}
