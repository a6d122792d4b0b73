import QtQuick
import QtQuick.Controls.Basic
import Pennyloft.Design

// A menu of titles, each optionally with a symbol before it, in the panel's colours; long menus scroll.
Popup {
    id: root

    property var titles: []
    // One symbol name per title, or none at all.
    property var symbols: []
    signal chosen(int index)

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
        ScrollBar.vertical: ScrollBar {}

        delegate: Item {
            id: item

            required property string modelData
            required property int index

            width: ListView.view.width
            height: 24
            Accessible.role: Accessible.MenuItem
            Accessible.name: modelData
            Accessible.onPressAction: { root.chosen(index); root.close() }

            Rectangle {
                anchors.fill: parent
                radius: 5
                color: mouse.containsMouse ? Tokens.accentBlue : "transparent"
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
                    color: mouse.containsMouse ? "white" : SystemColors.primary
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    text: item.modelData
                    font.pixelSize: 12
                    color: mouse.containsMouse ? "white" : SystemColors.primary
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
