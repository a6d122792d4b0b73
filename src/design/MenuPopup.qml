import QtQuick
import QtQuick.Controls.Basic
import Pennyloft.Design

// A menu of titles, each optionally with a symbol before it, in the panel's colours; long menus scroll.
// Up and Down move through it, Home and End go to its ends, Return chooses, Escape closes.
Popup {
    id: root

    property var titles: []
    // One symbol name per title, or none at all.
    property var symbols: []
    // Titles of entries that destroy something, drawn in the danger colour.
    property var destructiveTitles: ["Delete"]
    // The entry in force, which the menu opens on; -1 (a menu of actions) opens on the first.
    property int currentChoice: -1
    signal chosen(int index)
    // Where the keyboard focus goes back to once the menu closes: the control it was opened from, unless
    // told otherwise, so that the focus never falls off the page after a choice.
    property Item returnFocusTo: parent

    // Open, it takes the keys: up and down move through the entries, Return or Space chooses one.
    focus: true
    onOpened: {
        list.currentIndex = Math.max(0, Math.min(currentChoice, list.count - 1))
        list.positionViewAtIndex(list.currentIndex, ListView.Contain)
        list.forceActiveFocus()
    }
    onClosed: if (returnFocusTo) returnFocusTo.forceActiveFocus()

    // Closes first, then tells: a choice may change the titles, which builds every entry again, the one
    // clicked included.
    function take(index) {
        close()
        chosen(index)
    }

    padding: 4
    margins: 6
    implicitWidth: 200
    implicitHeight: Math.min(list.contentHeight, 300) + topPadding + bottomPadding

    background: Rectangle {
        radius: 8
        color: SystemColors.windowBackground
        border.width: 1
        border.color: Tokens.borderChip
    }

    contentItem: ListView {
        id: list
        objectName: "menuList"
        clip: true
        model: root.titles
        boundsBehavior: Flickable.StopAtBounds
        keyNavigationEnabled: true
        highlightMoveDuration: 0
        ScrollBar.vertical: ScrollBar {}
        Keys.onReturnPressed: choose()
        Keys.onEnterPressed: choose()
        Keys.onSpacePressed: choose()
        Keys.onPressed: event => {
            if (event.key === Qt.Key_Home && count > 0)
                currentIndex = 0
            else if (event.key === Qt.Key_End && count > 0)
                currentIndex = count - 1
            else
                return
            positionViewAtIndex(currentIndex, ListView.Contain)
            event.accepted = true
        }

        function choose() {
            if (currentIndex >= 0)
                root.take(currentIndex)
        }

        delegate: Item {
            id: item

            required property string modelData
            required property int index

            width: ListView.view.width
            height: 24
            Accessible.role: Accessible.MenuItem
            Accessible.name: modelData
            Accessible.onPressAction: root.take(index)
            readonly property bool lit: mouse.containsMouse || (ListView.isCurrentItem && list.activeFocus)
            readonly property bool destructive: root.destructiveTitles.indexOf(modelData) >= 0

            Rectangle {
                anchors.fill: parent
                radius: 5
                color: !item.lit ? "transparent" : item.destructive ? SystemColors.red : Tokens.accentBlue
            }
            Row {
                anchors.verticalCenter: parent.verticalCenter
                x: 8
                spacing: 6

                SymbolImage {
                    visible: root.symbols.length > item.index
                    name: visible ? root.symbols[item.index] : "tag"
                    size: 11
                    width: 16
                    color: item.lit ? "white" : SystemColors.primary
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    text: item.modelData
                    font.pixelSize: 12
                    color: item.lit ? "white" : item.destructive ? SystemColors.red : SystemColors.primary
                    elide: Text.ElideRight
                    width: Math.min(implicitWidth, item.width - 40)
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            MouseArea {
                id: mouse
                anchors.fill: parent
                hoverEnabled: true
                onClicked: root.take(item.index)
            }
        }
    }
}
