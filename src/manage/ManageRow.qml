import QtQuick
import Pennyloft.Design

// A row of one of the screen's lists, reachable by keyboard: Return runs its tap action, the Menu key or a
// right click opens its context menu, Delete runs its "Delete" item.
FocusScope {
    id: root

    property alias icon: row.icon
    property alias iconColor: row.iconColor
    property alias title: row.title
    property alias subtitle: row.subtitle
    property alias subtitleLines: row.subtitleLines
    property alias subtitleYields: row.subtitleYields
    property alias rowHeight: row.rowHeight
    // Called on a click or Return; null makes them do nothing.
    property var action: null
    // The context menu's titles and what each runs, in order.
    property var menuTitles: []
    property var menuActions: []
    readonly property bool menuOpen: menu !== null && menu.opened
    // Made at its first opening: the screen shows a row for every record and opens few menus.
    property MenuPopup menu: null
    default property alias trailing: row.trailing

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight
    activeFocusOnTab: true
    Accessible.role: typeof action === "function" ? Accessible.Button : Accessible.ListItem
    Accessible.name: row.title

    Keys.onReturnPressed: if (typeof root.action === "function") root.action()
    Keys.onEnterPressed: if (typeof root.action === "function") root.action()
    Keys.onMenuPressed: root.openMenuByKey()
    Keys.onPressed: event => {
        if (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier)) {
            event.accepted = true
            root.openMenuByKey()
        }
    }
    Keys.onDeletePressed: {
        const index = root.menuTitles.indexOf("Delete")
        if (index >= 0)
            root.menuActions[index]()
    }

    function openMenuByKey() {
        openMenu(root.width / 2, root.height)
    }

    function openMenu(x, y) {
        if (root.menuTitles.length === 0)
            return
        if (menu === null)
            menu = menuComponent.createObject(root)
        menu.x = x
        menu.y = y
        menu.open()
    }

    ListRow {
        id: row
        anchors.fill: parent
        rowHeight: 30
        iconInTintedCircle: true
        action: root.action
        showsWholeTitle: root.activeFocus
    }
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onClicked: mouse => root.openMenu(mouse.x, mouse.y)
    }
    FocusRing {
        // A control in the row that has the keyboard rings itself: one ring shows where the keyboard is.
        focused: root.activeFocus && root.Window.activeFocusItem === root
        anchors.margins: 0
        radius: 6
    }
    Component {
        id: menuComponent

        MenuPopup {
            objectName: "rowMenu"
            implicitWidth: 120
            titles: root.menuTitles
            onChosen: index => root.menuActions[index]()
        }
    }
}
