import QtQuick
import Pennyloft.Design
import Pennyloft.Shell

// The General tab: one grouped form.
Item {
    id: tab

    required property GeneralSettingsView general

    function focusMultiCurrency() {
        multiCurrency.forceActiveFocus(Qt.TabFocusReason)
    }

    implicitWidth: 480
    implicitHeight: form.implicitHeight + 40

    Rectangle {
        x: 20
        y: 20
        width: parent.width - 40
        height: form.implicitHeight
        radius: 8
        color: SystemColors.quinaryFill
        border.width: 1
        border.color: SystemColors.quaternary

        Column {
            id: form
            width: parent.width

            FormRow {
                label: "Launch at login"
                separated: false

                FormToggle {
                    objectName: "launchAtLogin"
                    Accessible.name: "Launch at login"
                    value: tab.general.launchAtLogin
                    onFlipped: on => tab.general.setLaunchAtLogin(on)
                }
            }

            FormRow {
                label: "Quick-add expense"
                footnote: tab.general.quickAddIsShortcut ? "" : tab.general.quickAddText
                unbroken: tab.general.quickAddCommand

                Text {
                    objectName: "quickAddShortcut"
                    visible: tab.general.quickAddIsShortcut
                    text: tab.general.quickAddText
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    color: SystemColors.secondary
                }
            }

            FormRow {
                label: "Currency"

                FormMenu {
                    objectName: "currency"
                    Accessible.name: "Currency"
                    model: tab.general.currencyRows
                    selectedRow: tab.general.currencyIndex
                    shownText: tab.general.currencyText
                    onChosen: row => tab.general.chooseCurrency(row)
                }
            }

            FormRow {
                label: "Multi-currency (a currency per account)"
                footnote: tab.general.multiCurrencyFootnote

                FormToggle {
                    id: multiCurrency
                    objectName: "multiCurrency"
                    Accessible.name: "Multi-currency (a currency per account)"
                    value: tab.general.multiCurrencyEnabled
                    onFlipped: on => tab.general.setMultiCurrency(on)
                }
            }

            FormRow {
                label: "Show amounts"
                footnote: tab.general.showAmountsFootnote

                FormToggle {
                    objectName: "showAmounts"
                    Accessible.name: "Show amounts"
                    value: tab.general.showAmounts
                    onFlipped: on => tab.general.setShowAmounts(on)
                }
            }

            FormRow {
                visible: tab.general.showsUpdateToggle
                label: "Check for updates automatically"

                FormToggle {
                    objectName: "checksForUpdates"
                    Accessible.name: "Check for updates automatically"
                    value: tab.general.checksForUpdates
                    onFlipped: on => tab.general.checksForUpdates = on
                }
            }
        }
    }
}
