import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Manage

// "New budget": the category menu (expense categories without a budget in the form's currency), the
// monthly limit and Add once a category is chosen, the currency menu while several are in play, and the
// hint. When every category already has a budget, only the sentence that says so. Return in the limit does
// nothing.
ColumnLayout {
    id: root

    required property ManagementScreen screen
    required property NewBudgetForm form
    readonly property bool menuOpen: categoryMenu.opened || currencyMenu.menuOpen

    spacing: 6

    function focusCategory() {
        if (categoryButton.visible)
            categoryButton.forceActiveFocus(Qt.TabFocusReason)
    }
    // Closes the limit and Add without adding; the keyboard, if it was in them, goes back to the menu.
    function close() {
        const inRow = limitField.focused || addButton.activeFocus
        root.form.close()
        if (inRow)
            root.focusCategory()
    }

    Text {
        text: "New budget"
        font.pixelSize: 10
        font.weight: Font.Medium
        color: SystemColors.secondary
    }

    Text {
        objectName: "everyCategoryHasBudget"
        visible: root.form.everyCategoryHasBudget
        text: "Every expense category already has a budget. Delete one to change it."
        font.pixelSize: 10
        color: SystemColors.secondary
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }

    RowLayout {
        visible: !root.form.everyCategoryHasBudget
        spacing: 6
        Layout.fillWidth: true

        Item {
            id: categoryButton
            objectName: "budgetCategoryMenu"
            // Rounded up: the layout rounds widths down, and a fraction short the name would be cut.
            implicitWidth: Math.ceil(categoryLabel.implicitWidth) + 18
            implicitHeight: 22
            // A chosen name gives way to the limit and Add; "Choose category…" stands alone, whole.
            Layout.fillWidth: true
            Layout.maximumWidth: root.form.hasCategory ? Math.min(implicitWidth, 136) : implicitWidth
            Layout.alignment: Qt.AlignBottom
            activeFocusOnTab: true
            Accessible.role: Accessible.ComboBox
            Accessible.name: root.form.hasCategory ? root.form.categoryName : "Choose category…"
            Keys.onPressed: event => menuKeys.press(event)
            MenuButtonKeys {
                id: menuKeys
                onOpenRequested: categoryMenu.open()
            }
            Keys.onReturnPressed: categoryMenu.open()
            Keys.onDownPressed: categoryMenu.open()

            Rectangle {
                anchors.fill: parent
                radius: 6
                color: SystemColors.quinaryFill
                opacity: 0.7
            }
            FocusRing {
                cornerRadius: 6
            }
            RowLayout {
                id: categoryLabel
                anchors.fill: parent
                anchors.leftMargin: 9
                anchors.rightMargin: 9
                spacing: 5

                SymbolImage {
                    visible: root.form.hasCategory
                    name: visible ? root.form.categorySymbol : "tag"
                    size: 10
                    color: SystemColors.primary
                }
                Text {
                    id: categoryText
                    objectName: "budgetCategoryLabel"
                    text: root.form.hasCategory ? root.form.categoryName : "Choose category…"
                    font.pixelSize: 12
                    font.weight: root.form.hasCategory ? Font.Medium : Font.Normal
                    color: root.form.hasCategory ? SystemColors.primary : SystemColors.secondary
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    // The name as laid out, which may be a fraction wider than its advance.
                    Layout.preferredWidth: Math.ceil(Math.max(naturalLabel.advanceWidth, implicitWidth))

                    TextMetrics {
                        id: naturalLabel
                        text: categoryText.text
                        font: categoryText.font
                    }
                }
                SymbolImage {
                    name: "chevron.up.chevron.down"
                    size: 8
                    color: SystemColors.secondary
                    Layout.leftMargin: 4
                }
            }
            MouseArea {
                id: categoryMouse
                anchors.fill: parent
                hoverEnabled: true
                onClicked: categoryMenu.open()
            }
            // A cut name shows whole.
            ToolTip.visible: categoryText.truncated && !categoryMenu.opened
                             && (categoryMouse.containsMouse || categoryButton.activeFocus)
            ToolTip.text: categoryText.text
            ToolTip.delay: categoryButton.activeFocus ? 0 : 700
            MenuPopup {
                id: categoryMenu
                y: parent.height + 2
                implicitWidth: 200
                titles: root.form.categoryTitles
                symbols: root.form.categorySymbols
                currentChoice: root.form.categoryIndex
                onChosen: index => root.form.chooseCategory(index)
            }
        }

        LabeledTextField {
            id: limitField
            objectName: "newBudgetLimit"
            visible: root.form.hasCategory
            label: "Monthly limit"
            text: root.form.limitText
            validator: AmountValidator {}
            onTextChanged: root.form.limitText = text
            // Narrower before a category's name is cut: there is room for a limit in either width.
            Layout.fillWidth: true
            Layout.minimumWidth: 88
            Layout.preferredWidth: 88
            Layout.maximumWidth: 110
        }
        PrimaryButtonStyle {
            id: addButton
            objectName: "newBudgetAdd"
            visible: root.form.hasCategory
            text: "Add"
            horizontalPadding: 16
            verticalPadding: 4
            fontSize: 12
            enabled: root.form.canAdd
            Layout.alignment: Qt.AlignBottom
            Keys.onReturnPressed: clicked()
            onClicked: {
                root.form.add()
                if (!enabled)
                    root.focusCategory()
            }
        }
        Item {
            Layout.fillWidth: true
        }
    }

    CurrencyMenu {
        id: currencyMenu
        objectName: "newBudgetCurrency"
        visible: !root.form.everyCategoryHasBudget && root.form.showsCurrencyMenu
        screen: root.screen
        hugging: true
        selection: root.form.currency
        label: root.form.currencyLabel
        onChosen: code => root.form.chooseCurrency(code)
    }

    Text {
        objectName: "newBudgetHint"
        visible: !root.form.everyCategoryHasBudget && text !== ""
        text: root.form.hint
        font.pixelSize: 10
        color: SystemColors.secondary
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }

    Text {
        objectName: "newBudgetMessage"
        onTextChanged: if (text !== "") InView.reveal()
        visible: text !== ""
        text: root.form.message
        font.pixelSize: 10
        color: Tokens.accentRed
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
}
