import QtQuick
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Manage

// The inline form that adds or edits a recurring rule: name and amount (and the two-tap delete while it
// edits), frequency and day, the kind, the category and account chips, the hint, Cancel and Add or Save.
// Return in its fields does nothing.
Item {
    id: root

    required property RuleForm form
    readonly property bool menuOpen: frequencyMenu.menuOpen || anchorMenu.menuOpen

    implicitHeight: column.implicitHeight + 28

    function focusName() { nameField.forceActiveFocus() }

    // Beside Cancel and the confirming button the hint has two lines; a longer one takes the whole line
    // above them.
    readonly property bool hintBeside: hintBesideButtons.lineCount <= 2
    HintText {
        id: hintBesideButtons
        objectName: ""
        visible: false
        width: column.width - cancelButton.implicitWidth - confirmButton.implicitWidth - 16
    }

    component HintText: Text {
        objectName: "ruleHint"
        text: root.form.hint
        font.pixelSize: 10
        color: SystemColors.secondary
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }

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
        spacing: 12

        RowLayout {
            spacing: 8
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop

            LabeledTextField {
                id: nameField
                objectName: "ruleName"
                label: "Name, e.g. Rent"
                text: root.form.name
                onTextChanged: root.form.name = text
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                Layout.alignment: Qt.AlignTop
            }
            LabeledTextField {
                objectName: "ruleAmount"
                label: "Amount"
                text: root.form.amountText
                validator: AmountValidator {}
                onTextChanged: root.form.amountText = text
                Layout.preferredWidth: 110
                Layout.alignment: Qt.AlignTop
            }
            ArmedDeleteButton {
                objectName: "ruleDelete"
                visible: root.form.isEditing
                armed: root.form.deleteArmed
                onPressed: root.form.pressDelete()
                Layout.alignment: Qt.AlignBottom
            }
        }

        RowLayout {
            spacing: 8
            Layout.fillWidth: true

            RuleMenu {
                id: frequencyMenu
                objectName: "frequencyMenu"
                titles: root.form.frequencyLabels
                currentIndex: root.form.frequencyIndex
                onChosen: index => root.form.chooseFrequency(index)
                Layout.fillWidth: true
                Layout.preferredWidth: 1
            }
            RuleMenu {
                id: anchorMenu
                objectName: "anchorMenu"
                titles: root.form.anchorLabels
                currentIndex: root.form.anchorIndex
                onChosen: index => root.form.chooseAnchor(index)
                Layout.fillWidth: true
                Layout.preferredWidth: 1
            }
        }

        RuleKindToggle {
            objectName: "ruleKind"
            kind: root.form.kind
            onChosen: kind => root.form.chooseKind(kind)
            Layout.fillWidth: true
        }

        RuleChips {
            objectName: "ruleCategories"
            title: "Category"
            chips: root.form.categoryChips
            onTapped: row => root.form.tapCategory(row)
            Layout.fillWidth: true
        }

        RuleChips {
            objectName: "ruleAccounts"
            title: "Account"
            chips: root.form.accountChips
            onTapped: row => root.form.tapAccount(row)
            Layout.fillWidth: true
        }

        Text {
            objectName: "ruleMessage"
            onTextChanged: if (text !== "") InView.reveal()
            visible: text !== ""
            text: root.form.message
            font.pixelSize: 10
            color: Tokens.accentRed
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }

        HintText {
            visible: !root.hintBeside
        }
        RowLayout {
            spacing: 8
            Layout.fillWidth: true

            HintText {
                visible: root.hintBeside
                maximumLineCount: 2
                elide: Text.ElideRight
                Layout.minimumWidth: 0
            }
            Item {
                visible: !root.hintBeside
                Layout.fillWidth: true
            }
            SecondaryButtonStyle {
                id: cancelButton
                objectName: "ruleCancel"
                text: "Cancel"
                Keys.onReturnPressed: clicked()
                onClicked: root.form.cancel()
            }
            PrimaryButtonStyle {
                id: confirmButton
                objectName: "ruleConfirm"
                text: root.form.confirmTitle
                horizontalPadding: 16
                verticalPadding: 7
                fontSize: 12
                enabled: root.form.isValid
                Keys.onReturnPressed: clicked()
                onClicked: root.form.confirm()
            }
        }
    }
}
