import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Manage

// The "Data" block: Export CSV and Clear month…, then Erase all data… under a faint red line; the
// confirmation card of a pending destructive action, and the outcome of the last action.
ColumnLayout {
    id: root

    required property ManagementScreen screen
    readonly property DataBlock block: screen.data
    // The card, which the page scrolls into view.
    readonly property Item confirmationCard: card
    signal outcomeShown(Item item)

    spacing: 8

    // The card takes the keyboard focus on Cancel as it arrives. Cancelled, it gives the focus back to the
    // button that asked for it; confirmed, the focus never moves onto a button that destroys by itself: it
    // goes to the first harmless control that can take it (Export CSV), else to the section's title.
    property Item asker: eraseButton
    property bool confirmed: false
    Connections {
        target: root.block
        function onConfirmationRequested() {
            root.confirmed = false
            cancelButton.forceActiveFocus(Qt.TabFocusReason)
        }
        function onChanged() {
            if (root.block.pending !== "none" || !(cancelButton.activeFocus || confirmButton.activeFocus))
                return
            const candidates = root.confirmed ? [exportButton] : [root.asker, exportButton]
            const next = candidates.find(button => button.enabled && button.visible) ?? title
            next.forceActiveFocus(Qt.TabFocusReason)
        }
    }

    // The file dialog takes the keyboard away; when the keyboard pressed Export CSV, the panel gives it back
    // to the button as the dialog closes and again once the panel is active again.
    property bool exportReturns: false
    function ringExport() {
        exportButton.forceActiveFocus(Qt.TabFocusReason)
    }
    Connections {
        target: root.Window.window
        enabled: root.exportReturns
        function onActiveChanged() {
            if (!root.Window.window.active)
                return
            root.exportReturns = false
            root.ringExport()
        }
    }

    // Not a Tab stop: it holds the focus only when no harmless control is left to take it, and Tab and
    // Shift+Tab go on from its place, before Export CSV (Qt's chain would start over from a place outside it).
    Text {
        id: title
        objectName: "sectionTitle"
        text: "Data"
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: Tokens.textSecondary
        Keys.onTabPressed: exportButton.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
        Keys.onBacktabPressed: exportButton.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)

        FocusRing {
            cornerRadius: 4
        }
    }

    RowLayout {
        spacing: 6
        Layout.fillWidth: true

        SecondaryButtonStyle {
            id: exportButton
            objectName: "exportButton"
            text: "Export CSV"
            symbol: "square.and.arrow.up"
            enabled: root.block.canExport
            onClicked: {
                const byKeyboard = FocusVisibility.keyboard
                root.exportReturns = byKeyboard
                root.block.exportCSV(root.Window.window)
                if (byKeyboard)
                    root.ringExport()
            }
            Layout.fillWidth: true
            Layout.preferredWidth: 1
        }
        SecondaryButtonStyle {
            id: clearMonthButton
            objectName: "clearMonthButton"
            text: "Clear month…"
            symbol: "calendar.badge.minus"
            enabled: root.block.canClearMonth
            onClicked: {
                root.asker = clearMonthButton
                root.block.askToClearMonth()
            }
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            ToolTip.visible: hovered
            ToolTip.delay: 700
            ToolTip.text: root.block.clearMonthHelp
        }
    }

    ColumnLayout {
        spacing: 0
        Layout.topMargin: 12
        Layout.fillWidth: true

        Rectangle {
            implicitHeight: 1
            color: Tokens.accentRed
            opacity: 0.25
            Layout.fillWidth: true
        }
        DangerButtonStyle {
            id: eraseButton
            objectName: "eraseButton"
            text: "Erase all data…"
            symbol: "trash"
            onClicked: {
                root.asker = eraseButton
                root.block.askToEraseAll()
            }
            Layout.topMargin: 10
            Layout.fillWidth: true
            ToolTip.visible: hovered
            ToolTip.delay: 700
            ToolTip.text: root.block.eraseHelp
        }
    }

    Rectangle {
        id: card
        objectName: "confirmationCard"
        readonly property bool shown: root.block.pending !== "none"
        // It fades in moving down from the top edge, and goes the same way.
        visible: shown || opacity > 0
        opacity: shown ? 1 : 0
        transform: Translate { y: card.shown ? 0 : -10 * (1 - card.opacity) }
        Behavior on opacity {
            NumberAnimation { duration: 150; easing.type: Easing.OutCubic }
        }
        implicitHeight: cardColumn.implicitHeight + 20
        radius: 10
        color: Qt.rgba(SystemColors.red.r, SystemColors.red.g, SystemColors.red.b, 0.08)
        border.width: 1
        border.color: Qt.rgba(SystemColors.red.r, SystemColors.red.g, SystemColors.red.b, 0.25)
        Layout.fillWidth: true

        ColumnLayout {
            id: cardColumn
            anchors.fill: parent
            anchors.margins: 10
            spacing: 8

            RowLayout {
                spacing: 6
                Layout.fillWidth: true

                SymbolImage {
                    name: "exclamationmark.triangle.fill"
                    size: 11
                    color: SystemColors.red
                }
                Text {
                    objectName: "confirmationTitle"
                    text: root.block.confirmationTitle
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: SystemColors.primary
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
            }
            Text {
                objectName: "confirmationDetail"
                text: root.block.confirmationDetail
                font.pixelSize: 10
                color: SystemColors.secondary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            RowLayout {
                spacing: 8
                Layout.fillWidth: true

                Item { Layout.fillWidth: true }
                SecondaryButtonStyle {
                    id: cancelButton
                    objectName: "cancelButton"
                    text: "Cancel"
                    onClicked: root.block.cancel()
                }
                DangerConfirmButtonStyle {
                    id: confirmButton
                    objectName: "confirmButton"
                    text: "Yes, delete"
                    onClicked: {
                        root.confirmed = true
                        root.block.confirm()
                    }
                }
            }
        }
    }

    Text {
        id: outcome
        objectName: "dataMessage"
        visible: text !== ""
        text: root.block.message
        onTextChanged: if (text !== "") root.outcomeShown(outcome)
        font.pixelSize: 10
        color: SystemColors.secondary
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
}
