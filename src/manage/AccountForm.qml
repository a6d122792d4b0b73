import QtQuick
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Manage

// The inline account form, for adding and for editing: name, starting balance, the currency (its menu
// while multi-currency is on, else a note of the kept code), and Cancel and the confirming button.
// Return in its fields does nothing.
Rectangle {
    id: root

    required property ManagementScreen screen
    property string name
    property string balance
    property string currency
    // The currency menu's label for `currency`.
    property string currencyLabel
    property string verb
    property bool canConfirm: false
    property bool cancellable: false
    // Shown in place of the menu while multi-currency is off; empty shows nothing.
    property string currencyNote: ""
    readonly property bool menuOpen: currencyMenu.menuOpen
    signal nameEdited(string text)
    signal balanceEdited(string text)
    signal currencyChosen(string code)
    signal confirm()
    signal cancel()

    function focusName() { nameField.forceActiveFocus() }

    implicitHeight: column.implicitHeight + 28
    radius: 12
    color: Tokens.fillSubtle

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 14
        spacing: 8

        RowLayout {
            spacing: 8
            Layout.fillWidth: true

            LabeledTextField {
                id: nameField
                objectName: "accountNameField"
                label: "Account name"
                text: root.name
                onTextChanged: if (text !== root.name) root.nameEdited(text)
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
            }
            LabeledTextField {
                objectName: "accountBalanceField"
                label: "Starting balance"
                text: root.balance
                validator: AmountValidator {}
                onTextChanged: if (text !== root.balance) root.balanceEdited(text)
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
            }
        }
        CurrencyMenu {
            id: currencyMenu
            objectName: "accountCurrencyMenu"
            visible: root.screen.multiCurrencyEnabled
            screen: root.screen
            selection: root.currency
            label: root.currencyLabel
            onChosen: code => root.currencyChosen(code)
        }
        Text {
            objectName: "currencyNote"
            visible: !root.screen.multiCurrencyEnabled && root.currencyNote !== ""
            text: root.currencyNote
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
                objectName: "cancelButton"
                visible: root.cancellable
                text: "Cancel"
                onClicked: root.cancel()
            }
            PrimaryButtonStyle {
                objectName: "confirmButton"
                text: root.verb
                horizontalPadding: 16
                verticalPadding: 7
                fontSize: 12
                enabled: root.canConfirm
                onClicked: root.confirm()
            }
        }
    }
}
