import QtQuick
import QtQuick.Controls.Basic
import Pennyloft.Design

// A menu of titles, each optionally with a symbol before it, in the panel's colours; long menus scroll.
// Up and Down move through it, Return chooses, Escape closes.
Popup {
    id: root

    property var titles: []
    // One symbol name per title, or none at all.
    property var symbols: []
    signal chosen(int index)

    padding: 4
    margins: 6
    focus: true
    implicitWidth: 200
    onOpened: { list.currentIndex = -1; list.forceActiveFocus() }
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

        function choose() {
            if (currentIndex < 0)
                return
            root.chosen(currentIndex)
            root.close()
        }

        delegate: Item {
            id: item

            required property string modelData
            required property int index
            readonly property bool lit: mouse.containsMouse || ListView.isCurrentItem

            width: ListView.view.width
            height: 24
            Accessible.role: Accessible.MenuItem
            Accessible.name: modelData
            Accessible.onPressAction: { root.chosen(index); root.close() }

            Rectangle {
                anchors.fill: parent
                radius: 5
                color: item.lit ? Tokens.accentBlue : "transparent"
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
                    color: item.lit ? "white" : SystemColors.primary
                    elide: Text.ElideRight
                    width: Math.min(implicitWidth, item.width - 40)
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            MouseArea {
                id: mouse
                anchors.fill: parent
                hoverEnabled: true
                onClicked: {
                    root.chosen(item.index)
                    root.close()
                }
            }
        }
    }
}
