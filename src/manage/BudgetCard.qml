import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Manage

// The card that edits a budget in place of its row: the category with the two-tap delete, the monthly
// limit (and its currency while several are in play), the carry-over switch, which saves the moment it
// flips, its note, and Cancel and Save. Return in the limit saves.
Item {
    id: root

    required property ManagementScreen screen
    required property BudgetEditCard card
    readonly property bool menuOpen: currencyMenu.menuOpen
    // Run once the second press of the delete went through, after the card is gone (the delete takes the
    // card with its row, so no signal of the card's would be heard).
    property var afterDelete: () => {}

    implicitHeight: column.implicitHeight + 28

    function focusLimit() { limitField.forceActiveFocus() }

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: Tokens.fillSubtle
    }

    ColumnLayout {
        id: column
        x: 14
        y: 14
        width: parent.width - 28
        spacing: 8

        RowLayout {
            Layout.fillWidth: true

            Text {
                objectName: "budgetCardTitle"
                text: root.card.title
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: SystemColors.primary
                elide: Text.ElideRight
                maximumLineCount: 1
                Layout.fillWidth: true
                Layout.minimumWidth: 0
            }
            ArmedDeleteButton {
                objectName: "budgetDelete"
                armed: root.card.deleteArmed
                onPressed: {
                    const card = root.card
                    const after = root.afterDelete
                    card.pressDelete()
                    if (!card.isOpen)
                        Qt.callLater(after)
                }
            }
        }

        // The currency menu goes under the limit when its label does not fit beside it.
        GridLayout {
            columns: 110 + columnSpacing + currencyMenu.implicitWidth <= column.width ? 2 : 1
            columnSpacing: 8
            rowSpacing: 8
            Layout.fillWidth: true

            LabeledTextField {
                id: limitField
                objectName: "budgetLimit"
                label: "Monthly limit"
                text: root.card.limitText
                validator: AmountValidator {}
                onTextChanged: root.card.limitText = text
                onSubmit: if (root.card.canSave) root.card.save()
                Layout.preferredWidth: 110
            }
            CurrencyMenu {
                id: currencyMenu
                objectName: "budgetCurrency"
                visible: root.card.showsCurrencyMenu
                screen: root.screen
                hugging: true
                selection: root.card.currency
                label: root.card.currencyLabel
                onChosen: code => root.card.chooseCurrency(code)
                Layout.fillWidth: true
                Layout.maximumWidth: implicitWidth
                Layout.alignment: Qt.AlignBottom
            }
        }

        FormToggle {
            id: carryOver
            objectName: "carryOver"
            text: "Carry over unspent surplus"
            font.pixelSize: 11
            value: root.card.carriesOver
            onFlipped: on => root.card.carriesOver = on
            palette.windowText: SystemColors.primary
            Keys.onReturnPressed: { toggle(); toggled() }

            FocusRing {
                cornerRadius: 6
            }
        }

        Text {
            text: "Last month's unspent amount adds to this month's limit; an overspent month adds nothing."
            font.pixelSize: 10
            color: SystemColors.secondary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }

        Text {
            objectName: "budgetCardMessage"
            onTextChanged: if (text !== "") InView.reveal()
            visible: text !== ""
            text: root.card.message
            font.pixelSize: 10
            color: Tokens.accentRed
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }

        RowLayout {
            spacing: 8
            Layout.fillWidth: true

            Item {
                Layout.fillWidth: true
            }
            SecondaryButtonStyle {
                objectName: "budgetCancel"
                text: "Cancel"
                Keys.onReturnPressed: clicked()
                onClicked: root.card.cancel()
            }
            PrimaryButtonStyle {
                objectName: "budgetSave"
                text: "Save"
                horizontalPadding: 16
                verticalPadding: 7
                fontSize: 12
                enabled: root.card.canSave
                Keys.onReturnPressed: clicked()
                onClicked: root.card.save()
            }
        }
    }
}
