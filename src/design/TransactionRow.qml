import QtQuick
import QtQuick.Controls.Basic
import Pennyloft.Design

// The row of one transaction: its symbol in a tinted circle, name and subtitle, and its signed amount in the
// colour of its kind, with an in/out badge or a date above the amount. A click taps (or edits); the context
// menu edits or deletes at once. Focused, Return taps, Delete deletes, and the Menu key or Shift+F10 opens
// the context menu. In a list whose current row takes the focus, Tab and Shift+Tab walk the rows, scrolling
// each into view, before they leave the list.
Item {
    id: root

    // The row's position in its list; -1 outside a list.
    property int index: -1
    property string symbol: "tag"
    // A CategoryHue position; -1 draws the symbol in the secondary label colour.
    property int hue: -1
    property string title
    property string subtitle
    property string amountText
    // "income", "expense" or "transfer".
    property string tone: "expense"
    // "in", "out" or empty.
    property string transferBadge: ""
    property string dateLabel: ""
    // Called on a click in place of editRequested.
    property var tapAction: null
    // A cut title shows whole in a tooltip while the row has the keyboard.
    property bool showsWholeTitle: activeFocus
    readonly property bool menuOpen: contextMenu !== null && contextMenu.opened
    // Made on the first right-click: a day's list builds many rows again on each month and opens few menus.
    property ChoiceMenu contextMenu: null
    signal editRequested()
    signal deleteRequested()

    readonly property color amountColor: tone === "income" ? Tokens.accentGreen
                                       : tone === "transfer" ? Tokens.accentBlue : Tokens.accentRed

    implicitHeight: 44
    implicitWidth: row.implicitWidth
    Accessible.role: Accessible.Button
    Accessible.name: title + ", " + amountText

    function tap() {
        if (typeof root.tapAction === "function")
            root.tapAction()
        else
            root.editRequested()
    }

    // A click makes the row its list's current one and gives it the keyboard, as a click on a button does,
    // so that what the row opens gives the keyboard back to this row and not to whatever had it before.
    function pointerTap() {
        if (ListView.view && index >= 0)
            ListView.view.currentIndex = index
        root.forceActiveFocus(Qt.MouseFocusReason)
        tap()
    }

    Keys.onReturnPressed: tap()
    Keys.onEnterPressed: tap()
    Keys.onDeletePressed: deleteRequested()
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))) {
            event.accepted = true
            openMenu(undefined, undefined, root)
        }
    }
    Keys.onTabPressed: event => event.accepted = walk(1)
    Keys.onBacktabPressed: event => {
        if (walk(-1))
            event.accepted = true
        else if (ListView.view && index === 0)
            event.accepted = leaveBackwards()
        else
            event.accepted = false
    }
    // The list makes its current row the focused one, and that row comes into view.
    onActiveFocusChanged: if (activeFocus && ListView.view && index >= 0) ListView.view.positionViewAtIndex(index, ListView.Contain)

    // Moves the list's current row by `step`; false at the list's end (or outside a list).
    function walk(step) {
        const view = ListView.view
        if (!view || index < 0 || index + step < 0 || index + step >= view.count)
            return false
        view.currentIndex = index + step
        view.positionViewAtIndex(index + step, ListView.Contain)
        if (view.currentItem)
            view.currentItem.forceActiveFocus(step > 0 ? Qt.TabFocusReason : Qt.BacktabFocusReason)
        return true
    }
    // Before the first row comes what comes before the list, not the list again.
    function leaveBackwards() {
        const before = ListView.view.nextItemInFocusChain(false)
        if (!before || before === ListView.view)
            return false
        before.forceActiveFocus(Qt.BacktabFocusReason)
        return true
    }

    ListRow {
        id: row
        objectName: "listRow"
        anchors.fill: parent
        icon: root.symbol
        iconColor: root.hue >= 0 ? Tokens.hueColors[root.hue] : SystemColors.secondary
        iconInTintedCircle: true
        title: root.title
        subtitle: root.subtitle
        action: root.pointerTap
        showsWholeTitle: root.showsWholeTitle

        // A day's rows carry neither a date nor, mostly, a transfer badge: those parts are made only for the
        // rows that show them, as a month's turn makes a day's rows anew.
        Loader {
            active: root.dateLabel !== ""
            visible: active
            sourceComponent: Column {
                spacing: 1

                Text {
                    objectName: "dateLabel"
                    anchors.right: parent.right
                    text: root.dateLabel
                    font.pixelSize: 10
                    color: SystemColors.tertiary
                }
                Text {
                    anchors.right: parent.right
                    text: root.amountText
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: root.amountColor
                }
            }
        }
        Row {
            visible: root.dateLabel === ""
            spacing: 4

            Loader {
                active: root.transferBadge !== ""
                visible: active
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: Row {
                    objectName: "transferBadge"
                    spacing: 2

                    SymbolImage {
                        name: root.transferBadge === "in" ? "arrow.down" : "arrow.up"
                        size: 9
                        color: Tokens.accentBlue
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Text {
                        text: root.transferBadge
                        font.pixelSize: 9
                        font.weight: Font.Medium
                        color: Tokens.accentBlue
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    HoverHandler {
                        id: badgeHover
                    }
                    ToolTip.visible: badgeHover.hovered
                    ToolTip.text: root.transferBadge === "in" ? "Landed in the picked account" : "Left the picked account"
                    ToolTip.delay: 700
                }
            }
            Text {
                objectName: "amount"
                text: root.amountText
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: root.amountColor
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    FocusRing {
        objectName: "focusRing"
        anchors.margins: 0
        cornerRadius: 6
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onClicked: mouse => root.openMenu(mouse.x, mouse.y)
    }

    // At the pointer, or under the amount when the keyboard asks; `returnTo` gets the keyboard back after.
    function openMenu(x, y, returnTo) {
        if (contextMenu === null)
            contextMenu = contextMenuComponent.createObject(root)
        if (x === undefined) {
            contextMenu.x = width - contextMenu.implicitWidth
            contextMenu.y = height
            contextMenu.openFromKeyboard(returnTo)
        } else {
            contextMenu.x = x
            contextMenu.y = y
            contextMenu.open()
        }
    }

    Component {
        id: contextMenuComponent

        ChoiceMenu {
            objectName: "contextMenu"
            choices: [ "Edit", { title: "Delete", destructive: true } ]
            onChosen: index => index === 0 ? root.editRequested() : root.deleteRequested()
        }
    }
}
