import QtQuick
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Manage

// The "Budgets" section: a row per budget (its category, the limit in the budget's currency, and its code
// while several currencies are in play), the edit card in place of the row being edited, the hint while
// there is none, the line that says why a delete was not saved, and the "New budget" form.
ColumnLayout {
    id: root

    required property ManagementScreen screen
    readonly property bool menuOpen: list.menuOpen || addForm.menuOpen
    readonly property bool cardOpen: section.editingRow >= 0
    // The new budget's limit and Add show once a category is chosen; Escape closes them first.
    readonly property bool newRowOpen: section.newForm.hasCategory

    function closeCard() { section.card.cancel() }
    function closeNewRow() { addForm.close() }

    // A deleted budget's card leaves the focus on the budget that took its place, else the one before, else
    // the new budget's category menu: never on nothing.
    property int cardRow: -1
    Connections {
        target: section
        function onChanged() {
            if (section.editingRow >= 0)
                root.cardRow = section.editingRow
        }
    }
    function focusAfterDelete() {
        const count = rowRepeater.count
        if (count === 0) {
            addForm.focusCategory()
            return
        }
        const entry = rowRepeater.itemAt(Math.min(Math.max(root.cardRow, 0), count - 1))
        entry.active = true
        if (entry.item)
            entry.item.forceActiveFocus(Qt.TabFocusReason)
    }

    spacing: 8

    BudgetsSectionModel {
        id: section
        tracker: root.screen.tracker
    }

    Text {
        objectName: "sectionTitle"
        text: "Budgets"
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: Tokens.textSecondary
    }

    // A column, not a layout: a layout holding rows that a model made again as the screen was built was
    // left unarranged, its rows piled at its top.
    Column {
        id: list
        objectName: "budgetList"
        property bool menuOpen: false
        spacing: 2
        visible: section.rows.count > 0
        Layout.fillWidth: true

        Repeater {
            id: rowRepeater
            model: section.rows

            LazyRow {
                id: entry
                required property int index
                required property var model
                width: list.width
                placeholderHeight: 44
                // A row on its way out has no index (-1), as the section has no card open: it is no card.
                sourceComponent: index >= 0 && index === section.editingRow ? editCard : budgetRow
                property bool wasCard: false
                // Leaving the card leaves the focus on its budget's row.
                onLoaded: {
                    if (wasCard && sourceComponent === budgetRow)
                        item.forceActiveFocus()
                    wasCard = sourceComponent === editCard
                }

                Component {
                    id: budgetRow
                    ManageRow {
                        objectName: "budgetRow"
                        rowHeight: 44
                        icon: entry.model.icon
                        iconColor: Tokens.hueColors[entry.model.hue]
                        title: entry.model.title
                        action: () => section.edit(entry.index)
                        menuTitles: ["Edit…", "Delete"]
                        menuActions: [() => section.edit(entry.index), () => section.remove(entry.index)]
                        onMenuOpenChanged: list.menuOpen = menuOpen

                        Text {
                            objectName: "budgetLimitText"
                            text: entry.model.amount
                            font.pixelSize: 12
                            color: SystemColors.primary
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Text {
                            objectName: "budgetCurrencyTag"
                            visible: entry.model.tag !== ""
                            text: entry.model.tag
                            font.pixelSize: 9
                            font.weight: Font.Medium
                            color: SystemColors.secondary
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
                Component {
                    id: editCard
                    BudgetCard {
                        objectName: "budgetCard"
                        screen: root.screen
                        card: section.card
                        onMenuOpenChanged: list.menuOpen = menuOpen
                        afterDelete: root.focusAfterDelete
                        Component.onCompleted: {
                            focusLimit()
                            InView.reveal()
                        }
                    }
                }
            }
        }
    }

    Text {
        objectName: "budgetsHint"
        visible: section.rows.count === 0
        text: "A monthly limit per category. The bar icon in the panel shows how the month is going."
        font.pixelSize: 10
        color: SystemColors.secondary
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }

    Text {
        objectName: "budgetsMessage"
        onTextChanged: if (text !== "") InView.reveal()
        visible: text !== ""
        text: section.message
        font.pixelSize: 10
        color: SystemColors.secondary
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }

    BudgetAddForm {
        id: addForm
        objectName: "newBudgetForm"
        screen: root.screen
        form: section.newForm
        Layout.fillWidth: true
    }
}
