import QtQuick
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Manage

// The "Recurring" section: a row per rule (paused or active, in its kind's colour, with its summary), the
// line that says why a pause or delete was not saved, and the rule form or the button that opens it, or,
// without any account, the sentence that asks for one first.
ColumnLayout {
    id: root

    required property ManagementScreen screen
    readonly property bool menuOpen: list.menuOpen || (formLoader.item !== null && formLoader.item.menuOpen)
    readonly property bool formOpen: formLoader.active

    function closeForm() { section.form.cancel() }

    spacing: 8

    RulesSectionModel {
        id: section
        tracker: root.screen.tracker
    }

    Text {
        objectName: "sectionTitle"
        text: "Recurring"
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: Tokens.textSecondary
    }

    // A column, not a layout: a layout holding rows that a model made again as the screen was built was
    // left unarranged, its rows piled at its top.
    Column {
        id: list
        objectName: "ruleList"
        property bool menuOpen: false
        spacing: 2
        visible: section.rows.count > 0
        Layout.fillWidth: true

        Repeater {
            id: ruleRepeater
            model: section.rows

            LazyRow {
                id: ruleRow
                required property int index
                required property var model
                width: list.width
                placeholderHeight: 44
                // The rule the form just added or changed comes into view as the form closes.
                Component.onCompleted: {
                    if (root.rowsBeforeForm !== null && !root.rowsBeforeForm.includes(root.rowKey(model)))
                        InView.reveal()
                }

                sourceComponent: ManageRow {
                    objectName: "ruleRow"
                    rowHeight: 44
                    subtitleLines: 2
                    icon: ruleRow.model.icon
                    iconColor: ruleRow.model.iconTint === "green" ? Tokens.accentGreen : Tokens.accentRed
                    title: ruleRow.model.title
                    subtitle: ruleRow.model.subtitle
                    // The account's name gives way, never the state after it.
                    subtitleYields: ruleRow.model.subtitleYields
                    action: () => section.edit(ruleRow.index)
                    menuTitles: ["Edit…", ruleRow.model.toggleTitle, "Delete"]
                    menuActions: [() => section.edit(ruleRow.index), () => section.togglePause(ruleRow.index), () => section.remove(ruleRow.index)]
                    onMenuOpenChanged: list.menuOpen = menuOpen

                    Text {
                        objectName: "ruleAmount"
                        text: ruleRow.model.amount
                        font.pixelSize: 12
                        color: ruleRow.model.amountTint === "green" ? Tokens.accentGreen : SystemColors.primary
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    SymbolImage {
                        name: "pencil"
                        size: 9
                        color: SystemColors.tertiary
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
        }
    }

    Text {
        objectName: "rulesHint"
        visible: section.rows.count === 0
        text: "Rules that fill themselves in: salary on the 1st, rent on the 28th, a weekly habit."
        font.pixelSize: 10
        color: SystemColors.secondary
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }

    Text {
        objectName: "rulesMessage"
        onTextChanged: if (text !== "") InView.reveal()
        visible: text !== ""
        text: section.message
        font.pixelSize: 10
        color: SystemColors.secondary
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }

    Text {
        objectName: "rulesNeedAnAccount"
        visible: !section.hasAccounts
        text: "Create an account above first; recurring rules need one."
        font.pixelSize: 10
        color: SystemColors.secondary
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }

    Loader {
        id: formLoader
        active: section.hasAccounts && section.form.isOpen
        visible: active
        Layout.fillWidth: true
        sourceComponent: RuleFormCard {
            objectName: "ruleForm"
            Component.onCompleted: InView.reveal()
            form: section.form
        }
        onLoaded: focusOnNextFrame.enabled = true
        onActiveChanged: {
            if (active)
                root.noteOpener()
            else if (section.hasAccounts)
                Qt.callLater(root.focusOpener)
        }
    }

    // A closed form (added, saved, cancelled, Escape, deleted) gives the keyboard back, ringed, to what
    // opened it: the rule's row, or the row that took its place once it is gone, else New recurring rule.
    property Item opener: null
    property int openerRow: -1
    property var rowsBeforeForm: null
    function rowKey(row) { return row.title + "\n" + row.subtitle }
    function noteOpener() {
        opener = null
        openerRow = -1
        rowsBeforeForm = []
        for (let row = 0; row < ruleRepeater.count; ++row)
            rowsBeforeForm.push(rowKey(ruleRepeater.itemAt(row).model))
        for (let item = root.Window.activeFocusItem; item; item = item.parent) {
            if (item.parent === list) {
                opener = item.item
                openerRow = item.index
                return
            }
        }
    }
    function focusOpener() {
        if (formLoader.active)
            return
        rowsBeforeForm = null
        if (opener && opener.visible) {
            opener.forceActiveFocus(Qt.TabFocusReason)
            return
        }
        const count = ruleRepeater.count
        if (openerRow >= 0 && count > 0) {
            const entry = ruleRepeater.itemAt(Math.min(openerRow, count - 1))
            entry.active = true
            if (entry.item) {
                entry.item.forceActiveFocus(Qt.TabFocusReason)
                return
            }
        }
        newRuleButton.forceActiveFocus(Qt.TabFocusReason)
    }

    // The name takes the focus once the page has laid the new form out, so that the page scrolls to where
    // the field really is.
    Connections {
        id: focusOnNextFrame
        enabled: false
        target: root.Window.window
        function onFrameSwapped() {
            focusOnNextFrame.enabled = false
            if (formLoader.item)
                formLoader.item.focusName()
        }
    }

    SecondaryButtonStyle {
        id: newRuleButton
        objectName: "newRuleButton"
        visible: section.hasAccounts && !section.form.isOpen
        text: "New recurring rule"
        symbol: "plus"
        font.pixelSize: 11
        Keys.onReturnPressed: clicked()
        onClicked: section.form.open()
    }
}
