import QtQuick
import QtQuick.Layouts
import Pennyloft.Design

// A menu of the rule form: its label shows the chosen option's title (nothing when none is chosen) beside
// a chevron, on a rounded fill, stretched to the room it is given.
Item {
    id: root

    property var titles: []
    // The chosen option's position; -1 shows an empty label.
    property int currentIndex: -1
    readonly property bool menuOpen: menu.opened
    signal chosen(int index)

    implicitWidth: 80
    implicitHeight: 28
    activeFocusOnTab: true
    Accessible.role: Accessible.ComboBox
    Accessible.name: label.text
    Keys.onPressed: event => menuKeys.press(event)
    MenuButtonKeys {
        id: menuKeys
        onOpenRequested: menu.open()
    }
    Keys.onReturnPressed: menu.open()
    Keys.onDownPressed: menu.open()

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: Tokens.fillSubtle
    }
    FocusRing {
        cornerRadius: 8
    }
    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 9
        anchors.rightMargin: 9
        spacing: 5

        Text {
            id: label
            objectName: "menuLabel"
            text: root.currentIndex >= 0 && root.currentIndex < root.titles.length ? root.titles[root.currentIndex] : ""
            font.pixelSize: 12
            font.weight: Font.Medium
            color: SystemColors.primary
            elide: Text.ElideRight
            maximumLineCount: 1
            Layout.fillWidth: true
            Layout.minimumWidth: 0
        }
        SymbolImage {
            name: "chevron.up.chevron.down"
            size: 8
            color: Tokens.textSecondary
            Layout.leftMargin: 4
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: menu.open()
    }
    MenuPopup {
        id: menu
        y: parent.height + 2
        implicitWidth: Math.max(root.width, 140)
        titles: root.titles
        currentChoice: root.currentIndex
        onChosen: index => root.chosen(index)
    }
}
