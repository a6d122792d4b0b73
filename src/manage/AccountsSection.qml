import QtQuick
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Manage

// The "Accounts" section: a row per account (its balance, and its code while several currencies are in
// play), the edit form in place of the row being edited, the refusal line, and the add form.
ColumnLayout {
    id: root

    required property ManagementScreen screen
    readonly property bool menuOpen: addForm.menuOpen || list.menuOpen

    function focusNewAccount() { addForm.focusName() }

    spacing: 8

    Text {
        objectName: "sectionTitle"
        text: "Accounts"
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: Tokens.textSecondary
    }

    ColumnLayout {
        id: list
        objectName: "accountList"
        property bool menuOpen: false
        spacing: 2
        Layout.fillWidth: true

        Repeater {
            model: root.screen.accountRows

            LazyRow {
                id: entry
                required property var modelData
                Layout.fillWidth: true
                sourceComponent: root.screen.editingAccountKey === modelData.key ? editForm : accountRow
                property bool wasForm: false
                // Leaving the form leaves the focus on its account's row.
                onLoaded: {
                    if (wasForm && sourceComponent === accountRow)
                        item.forceActiveFocus(Qt.TabFocusReason)
                    wasForm = sourceComponent === editForm
                }

                Component {
                    id: accountRow
                    ManageRow {
                        objectName: "accountRow"
                        icon: "creditcard"
                        iconColor: Tokens.hueColors[entry.modelData.hue]
                        title: entry.modelData.name
                        action: () => root.screen.startEditing(entry.modelData.key)
                        menuTitles: ["Edit…", "Delete"]
                        menuActions: [() => root.screen.startEditing(entry.modelData.key),
                                      () => root.screen.deleteAccount(entry.modelData.key)]
                        onMenuOpenChanged: list.menuOpen = menuOpen

                        Text {
                            objectName: "balance"
                            text: entry.modelData.balance
                            font.pixelSize: 12
                            color: entry.modelData.negative ? Tokens.accentRed : SystemColors.primary
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Text {
                            objectName: "currencyTag"
                            visible: entry.modelData.currencyTag !== ""
                            text: entry.modelData.currencyTag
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
                    id: editForm
                    AccountForm {
                        objectName: "accountEditForm"
                        screen: root.screen
                        name: root.screen.editAccountName
                        balance: root.screen.editAccountBalanceText
                        currency: root.screen.editAccountCurrency
                        currencyLabel: root.screen.editAccountCurrencyLabel
                        verb: "Save"
                        canConfirm: root.screen.canSaveAccount
                        cancellable: true
                        currencyNote: root.screen.editCurrencyNote
                        onNameEdited: text => root.screen.editAccountName = text
                        onBalanceEdited: text => root.screen.editAccountBalanceText = text
                        onCurrencyChosen: code => root.screen.editAccountCurrency = code
                        onConfirm: root.screen.saveAccount()
                        onCancel: root.screen.cancelEditing()
                        onMenuOpenChanged: list.menuOpen = menuOpen
                        Component.onCompleted: {
                            focusName()
                            InView.reveal()
                        }
                    }
                }
            }
        }
    }

    Text {
        objectName: "accountMessage"
        onTextChanged: if (text !== "") InView.reveal()
        visible: text !== ""
        text: root.screen.accountMessage
        font.pixelSize: 10
        color: SystemColors.secondary
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }

    AccountForm {
        id: addForm
        objectName: "accountAddForm"
        screen: root.screen
        name: root.screen.newAccountName
        balance: root.screen.newAccountBalanceText
        currency: root.screen.newAccountCurrency
        currencyLabel: root.screen.newAccountCurrencyLabel
        verb: "Add"
        canConfirm: root.screen.canAddAccount
        onNameEdited: text => root.screen.newAccountName = text
        onBalanceEdited: text => root.screen.newAccountBalanceText = text
        onCurrencyChosen: code => root.screen.newAccountCurrency = code
        // The next account can be typed at once.
        onConfirm: {
            root.screen.addAccount()
            if (!root.screen.canAddAccount)
                addForm.focusName()
        }
        Layout.fillWidth: true
    }
}
