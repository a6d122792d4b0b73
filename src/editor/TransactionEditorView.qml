import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Editor

// The form that adds or edits one transaction: the header with Back and, for an edit, the two-tap delete;
// the kind, the amount, the name and the date; the chooser sections of the kind; the note; and the footer
// with what is still missing, Cancel and Add or Save.
FocusScope {
    id: root

    // The tracker whose draft the form edits.
    required property QtObject tracker
    readonly property TransactionEditor editor: editor
    readonly property EditorChoosers choosers: editor.choosers
    // An open chooser or menu closes with Escape before the form does.
    readonly property bool holdsEscape: dateChooser.opened || symbolMenu.opened || currencyMenu.opened
    readonly property color addTint: editor.kind === "income" ? Tokens.accentGreen
                                   : editor.kind === "transfer" ? Tokens.accentBlue : Tokens.accentRed

    TransactionEditor {
        id: editor
        tracker: root.tracker
    }

    // Return outside a text field is the default action; the fields keep their own Return to themselves.
    Keys.onReturnPressed: editor.save()
    Keys.onEnterPressed: editor.save()

    // Made ahead of its opening, the form takes the keyboard once it is shown, not while it waits hidden.
    onVisibleChanged: if (visible) focusFirstField()
    Component.onCompleted: if (visible) focusFirstField()
    Connections {
        target: root.tracker
        function onDraftReplaced() { if (root.visible) root.focusFirstField() }
    }

    // An edit opens as a new entry does, in the amount, its figure selected so that typing replaces it and
    // Return saves what was typed.
    function focusFirstField() {
        amountField.forceActiveFocus(Qt.TabFocusReason)
        amountField.selectAll()
    }

    // The "New" chip opens its row, wholly in view, with the focus in the row's first field, so typing and
    // Return work at once; closing it leaves the focus on the chip.
    function toggleRow(flag, field, row) {
        root.choosers[flag] = !root.choosers[flag]
        if (!root.choosers[flag])
            return
        inView.reveal(row)
        field.forceActiveFocus(Qt.TabFocusReason)
    }

    // After an inline add the row closes with the focus in it: the focus goes to the amount while it is
    // empty, so typing goes on; else it stays where it was, on the chip just made and chosen in `group`,
    // where Return saves.
    function added(ok, group) {
        if (!ok)
            return
        if (amountField.length === 0) {
            amountField.forceActiveFocus()
        } else {
            chipAfterAdd.group = group
            chipAfterAdd.enabled = true
        }
    }
    // Once the chips have followed the draft: the chip just made is a new item.
    Connections {
        id: chipAfterAdd
        property ChipGroup group: null
        enabled: false
        target: root.Window.window
        function onFrameSwapped() {
            chipAfterAdd.enabled = false
            const chip = chipAfterAdd.group.chips().find(chip => chip.isSelected) ?? chipAfterAdd.group.stop
            if (chip)
                chip.forceActiveFocus(Qt.TabFocusReason)
        }
    }

    // What takes the keyboard comes wholly into view, wherever the form's rows have moved it by then.
    InView {
        id: inView
        page: scroller
    }

    component KindButton: Item {
        id: kindButton

        property string title
        property string symbol
        property string kind
        property color tint
        readonly property bool selected: editor.kind === kind
        // The kinds are one Tab stop, the chosen one: the arrows move to another and choose it.
        readonly property ChipGroup group: kindGroup
        readonly property bool isSelected: selected
        signal clicked()
        onClicked: editor.chooseKind(kind)

        implicitHeight: 30
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        activeFocusOnTab: selected
        Keys.onSpacePressed: editor.chooseKind(kind)
        Keys.onPressed: event => group.pressKey(kindButton, event)
        // Return chooses a kind; on the chosen one it is the form's Return, which saves.
        Keys.onReturnPressed: event => choose(event)
        Keys.onEnterPressed: event => choose(event)
        function choose(event) {
            event.accepted = !selected
            if (!selected)
                editor.chooseKind(kind)
        }
        Accessible.role: Accessible.RadioButton
        Accessible.name: title
        Accessible.checked: selected
        Accessible.onPressAction: editor.chooseKind(kind)

        Rectangle {
            anchors.fill: parent
            anchors.margins: 2
            radius: 9
            opacity: kindButton.selected ? 1 : 0
            visible: opacity > 0
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.lighter(kindButton.tint, 1.15) }
                GradientStop { position: 1; color: kindButton.tint }
            }

            Behavior on opacity {
                NumberAnimation { duration: 150; easing.type: Easing.OutCubic }
            }
        }
        Row {
            anchors.centerIn: parent
            spacing: 6

            SymbolImage {
                name: kindButton.symbol
                size: 10
                color: kindButton.selected ? "white" : Tokens.textSecondary
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                text: kindButton.title
                font.pixelSize: 12
                font.weight: kindButton.selected ? Font.DemiBold : Font.Medium
                color: kindButton.selected ? "white" : Tokens.textSecondary
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: editor.chooseKind(kindButton.kind)
        }
        // On the selected part's fill the ring is white, inside the fill, so that it shows on any tint.
        FocusRing {
            objectName: "kindFocusRing"
            anchors.margins: kindButton.selected ? 4 : 0
            cornerRadius: kindButton.selected ? 4 : 9
            border.color: kindButton.selected ? "white" : Tokens.accentBlue
        }
    }

    // The "New" chip closing a chooser section; selected while the section's row is open.
    component NewChip: Chip {
        label: "New"
        icon: "plus"
        hue: 7
    }

    component AddButton: SecondaryButtonStyle {
        text: "Add"
    }

    component PlainField: EditorTextField {
        font.pixelSize: 13
        padding: 0
        background: null
        Layout.fillWidth: true
        // A text longer than the row shows its start, not the tail the cursor scrolled to: when the form fills
        // it in, and again once the keyboard has left it.
        onTextChanged: if (!activeFocus) cursorPosition = 0
        onActiveFocusChanged: if (!activeFocus) cursorPosition = 0
    }

    component InlineLabeledField: LabeledTextField {
        Keys.onReturnPressed: event => event.accepted = true
        Keys.onEnterPressed: event => event.accepted = true
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Header.
        RowLayout {
            objectName: "editorHeader"
            spacing: 8
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.topMargin: 10
            Layout.bottomMargin: 10

            MouseArea {
                objectName: "backButton"
                implicitWidth: backLabel.implicitWidth
                implicitHeight: backLabel.implicitHeight
                Accessible.role: Accessible.Button
                Accessible.name: "Back"
                Accessible.onPressAction: editor.close()
                onClicked: editor.close()
                activeFocusOnTab: true
                Keys.onSpacePressed: editor.close()
                Keys.onReturnPressed: editor.close()
                Keys.onEnterPressed: editor.close()

                FocusRing {
                    cornerRadius: 4
                }

                Row {
                    id: backLabel
                    spacing: 4

                    SymbolImage {
                        name: "chevron.left"
                        size: 12
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Text {
                        text: "Back"
                        font.pixelSize: 12
                        font.weight: Font.Medium
                        color: SystemColors.primary
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
            Item { Layout.fillWidth: true }
            Text {
                objectName: "editorTitle"
                text: editor.title
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: SystemColors.primary
            }
            Item { Layout.fillWidth: true }
            // The delete, or an empty square in its place that keeps the title centred.
            Item {
                implicitWidth: deleteButton.visible ? deleteButton.implicitWidth : 24
                implicitHeight: 24

                ArmedDeleteButton {
                    id: deleteButton
                    objectName: "deleteButton"
                    anchors.centerIn: parent
                    visible: editor.isEditing
                    armed: editor.deleteArmed
                    help: editor.deleteHelp
                    onPressed: editor.pressDelete()
                }
            }
        }

        Flickable {
            id: scroller
            objectName: "editorScroll"
            clip: true
            contentWidth: width
            contentHeight: form.implicitHeight + 24
            boundsBehavior: Flickable.StopAtBounds
            Layout.fillWidth: true
            Layout.fillHeight: true
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: form
                x: 16
                y: 12
                width: scroller.width - 32
                spacing: 14

                // Kind picker.
                Item {
                    objectName: "kindPicker"
                    implicitHeight: 30
                    Layout.fillWidth: true

                    Rectangle {
                        anchors.fill: parent
                        radius: 9
                        color: Tokens.fillSubtle
                    }
                    ChipGroup {
                        id: kindGroup
                        row: kinds
                        choosesOnMove: true
                    }
                    RowLayout {
                        id: kinds
                        anchors.fill: parent
                        spacing: 0

                        KindButton { title: "Expense"; symbol: "arrow.down.circle.fill"; kind: "expense"; tint: Tokens.accentRed }
                        KindButton { title: "Income"; symbol: "arrow.up.circle.fill"; kind: "income"; tint: Tokens.accentGreen }
                        KindButton { title: "Transfer"; symbol: "arrow.left.arrow.right.circle.fill"; kind: "transfer"; tint: Tokens.accentBlue }
                    }
                }

                // Amount card.
                ColumnLayout {
                    objectName: "amountCard"
                    spacing: 0
                    Layout.fillWidth: true
                    Layout.topMargin: 10
                    Layout.bottomMargin: 10

                    Text {
                        objectName: "currencyCode"
                        text: editor.currencyCode
                        font.pixelSize: 10
                        font.weight: Font.Medium
                        color: Tokens.textSecondary
                        horizontalAlignment: Text.AlignHCenter
                        Layout.fillWidth: true
                        Layout.bottomMargin: 2
                    }
                    Row {
                        spacing: 4
                        Layout.alignment: Qt.AlignHCenter

                        // An invisible twin of the symbol keeps the amount centred.
                        Text {
                            visible: editor.currencySymbol !== ""
                            opacity: 0
                            text: editor.currencySymbol
                            font: currencySymbol.font
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        EditorTextField {
                            id: amountField
                            objectName: "amountField"
                            width: editor.measuredAmountWidth
                            text: editor.amountText
                            validator: AmountValidator {}
                            font.pixelSize: 34
                            font.bold: true
                            color: editor.amountIsInvalid ? Tokens.accentRed : SystemColors.primary
                            horizontalAlignment: TextInput.AlignHCenter
                            padding: 0
                            background: null
                            anchors.verticalCenter: parent.verticalCenter
                            onTextEdited: editor.amountText = text
                            onAccepted: editor.save()

                            FocusRing {
                                textEntry: true
                                anchors.leftMargin: -10
                                anchors.rightMargin: -10
                                cornerRadius: 10
                            }

                            // The placeholder, which a centred field would hide while it has the cursor.
                            Text {
                                anchors.centerIn: parent
                                visible: amountField.length === 0 && amountField.preeditText === ""
                                text: "0"
                                font: amountField.font
                                color: SystemColors.tertiary
                            }
                            // The typed amount at its natural width, which the field follows.
                            Text {
                                visible: false
                                text: editor.amountMeasureText
                                font: amountField.font
                                onImplicitWidthChanged: editor.amountWidth = implicitWidth
                                Component.onCompleted: editor.amountWidth = implicitWidth
                            }
                        }
                        Text {
                            id: currencySymbol
                            objectName: "currencySymbol"
                            visible: editor.currencySymbol !== ""
                            text: editor.currencySymbol
                            font.pixelSize: 20
                            font.weight: Font.DemiBold
                            color: Tokens.textSecondary
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                    Text {
                        objectName: "amountCaption"
                        text: editor.amountCaption
                        font.pixelSize: 10
                        color: editor.amountIsInvalid ? Tokens.accentRed : Tokens.textSecondary
                        horizontalAlignment: Text.AlignHCenter
                        Layout.fillWidth: true
                        Layout.topMargin: 2
                    }
                }

                EditorRow {
                    objectName: "nameRow"
                    icon: "textformat"
                    focused: nameField.activeFocus
                    Layout.fillWidth: true

                    PlainField {
                        id: nameField
                        objectName: "nameField"
                        text: editor.name
                        placeholderText: "What was it for?"
                        onTextEdited: editor.name = text
                        onAccepted: editor.save()
                    }
                }

                EditorRow {
                    objectName: "dateRow"
                    icon: "calendar"
                    Layout.fillWidth: true

                    Item {
                        id: dateButton
                        objectName: "dateButton"
                        implicitWidth: dateLabel.implicitWidth + 16
                        implicitHeight: dateLabel.implicitHeight + 6
                        Accessible.role: Accessible.Button
                        Accessible.name: editor.dateText
                        Accessible.onPressAction: dateChooser.show()
                        activeFocusOnTab: true
                        Keys.onSpacePressed: dateChooser.show()
                        Keys.onReturnPressed: dateChooser.show()
                        Keys.onEnterPressed: dateChooser.show()

                        Rectangle {
                            anchors.fill: parent
                            radius: 6
                            color: SystemColors.quaternary
                            opacity: dateMouse.pressed || dateChooser.visible ? 1 : 0.6
                        }
                        Text {
                            id: dateLabel
                            anchors.centerIn: parent
                            text: editor.dateText
                            font.pixelSize: 13
                            color: SystemColors.primary
                        }
                        MouseArea {
                            id: dateMouse
                            anchors.fill: parent
                            onClicked: dateChooser.show()
                        }
                        DateChooser {
                            id: dateChooser
                            objectName: "dateChooser"
                            editor: editor
                            returnFocusTo: dateButton
                            y: parent.height + 4
                        }
                        FocusRing {
                            cornerRadius: 6
                        }
                    }
                    Item { Layout.fillWidth: true }
                    Text {
                        objectName: "weekday"
                        text: editor.weekdayName
                        font.pixelSize: 11
                        color: SystemColors.secondary
                    }
                }

                ChooserSection {
                    objectName: "categorySection"
                    visible: editor.showsCategorySection
                    title: "Category"
                    Layout.fillWidth: true

                    FlowLayout {
                        objectName: "categoryChips"
                        spacing: 6
                        Layout.fillWidth: true

                        ChipGroup {
                            id: categoryChipsGroup
                            onAccepted: editor.save()
                        }
                        Repeater {
                            model: root.choosers.categoryChips
                            Chip {
                                required property var model
                                required property int index
                                label: model.label
                                icon: model.icon
                                hue: model.hue
                                isSelected: model.isSelected
                                maximumWidth: parent ? parent.width : Infinity
                                group: categoryChipsGroup
                                onClicked: root.choosers.tapCategory(index)
                            }
                        }
                        NewChip {
                            objectName: "newCategoryChip"
                            isSelected: root.choosers.showNewCategoryRow
                            onClicked: root.toggleRow("showNewCategoryRow", newCategoryNameField, newCategoryRow)
                        }
                    }
                    RowLayout {
                        id: newCategoryRow
                        objectName: "newCategoryRow"
                        visible: root.choosers.showNewCategoryRow
                        spacing: 6
                        Layout.fillWidth: true
                        Layout.topMargin: 2

                        RowTextField {
                            id: newCategoryNameField
                            objectName: "newCategoryName"
                            text: root.choosers.newCategoryName
                            placeholderText: "Category name"
                            Layout.fillWidth: true
                            onTextEdited: root.choosers.newCategoryName = text
                            onAccepted: root.added(root.choosers.addNewCategory(), categoryChipsGroup)
                        }
                        Item {
                            objectName: "symbolMenu"
                            implicitWidth: 26
                            implicitHeight: 24
                            Accessible.role: Accessible.ButtonMenu
                            Accessible.name: root.choosers.newCategorySymbol
                            Accessible.onPressAction: symbolMenu.open()
                            activeFocusOnTab: true
                            Keys.onPressed: event => symbolMenuKeys.press(event)
                            MenuButtonKeys {
                                id: symbolMenuKeys
                                onOpenRequested: symbolMenu.open()
                            }
                            Keys.onReturnPressed: symbolMenu.open()
                            Keys.onEnterPressed: symbolMenu.open()

                            FocusRing {
                                cornerRadius: 6
                            }

                            SymbolImage {
                                anchors.centerIn: parent
                                name: root.choosers.newCategorySymbol
                                size: 13
                            }
                            MouseArea {
                                anchors.fill: parent
                                onClicked: symbolMenu.open()
                            }
                            MenuPopup {
                                id: symbolMenu
                                returnFocusTo: parent
                                y: parent.height + 2
                                x: parent.width - width
                                titles: root.choosers.pickerSymbolLabels
                                symbols: root.choosers.pickerSymbols
                                currentChoice: root.choosers.pickerSymbols.indexOf(root.choosers.newCategorySymbol)
                                onChosen: index => root.choosers.newCategorySymbol = root.choosers.pickerSymbols[index]
                            }
                        }
                        AddButton {
                            objectName: "addCategoryButton"
                            enabled: root.choosers.canAddCategory
                            onClicked: root.added(root.choosers.addNewCategory(), categoryChipsGroup)
                        }
                    }
                }

                ChooserSection {
                    objectName: "accountSection"
                    title: editor.accountSectionTitle
                    Layout.fillWidth: true

                    Text {
                        objectName: "accountHint"
                        visible: root.choosers.showsAccountHint
                        text: "Create your first account to record this transaction."
                        font.pixelSize: 11
                        color: SystemColors.secondary
                        wrapMode: Text.WordWrap
                        Layout.fillWidth: true
                    }
                    FlowLayout {
                        objectName: "accountChips"
                        spacing: 6
                        Layout.fillWidth: true

                        ChipGroup {
                            id: accountChipsGroup
                            onAccepted: editor.save()
                        }
                        Repeater {
                            model: root.choosers.accountChips
                            Chip {
                                required property var model
                                required property int index
                                label: model.label
                                icon: model.icon
                                hue: model.hue
                                isSelected: model.isSelected
                                maximumWidth: parent ? parent.width : Infinity
                                group: accountChipsGroup
                                onClicked: root.choosers.tapAccount(index)
                            }
                        }
                        NewChip {
                            objectName: "newAccountChip"
                            isSelected: root.choosers.showNewAccountRow
                            onClicked: root.toggleRow("showNewAccountRow", newAccountNameField, newAccountRow)
                        }
                    }
                    ColumnLayout {
                        id: newAccountRow
                        objectName: "newAccountRow"
                        visible: root.choosers.showNewAccountRow
                        spacing: 8
                        Layout.fillWidth: true
                        Layout.topMargin: 2

                        RowLayout {
                            spacing: 8
                            Layout.alignment: Qt.AlignHCenter

                            InlineLabeledField {
                                id: newAccountNameField
                                objectName: "newAccountName"
                                label: "Account name"
                                text: root.choosers.newAccountName
                                Layout.preferredWidth: 146
                                onTextChanged: root.choosers.newAccountName = text
                                onSubmit: root.added(root.choosers.addNewAccount(), accountChipsGroup)
                            }
                            InlineLabeledField {
                                objectName: "newAccountBalance"
                                label: "Starting balance"
                                text: root.choosers.newAccountBalanceText
                                validator: AmountValidator {}
                                Layout.preferredWidth: 146
                                onTextChanged: root.choosers.newAccountBalanceText = text
                                onSubmit: root.added(root.choosers.addNewAccount(), accountChipsGroup)
                            }
                        }
                        RowLayout {
                            spacing: 8
                            Layout.alignment: Qt.AlignHCenter

                            Item {
                                objectName: "currencyMenu"
                                visible: root.choosers.showsCurrencyMenu
                                implicitWidth: currencyRow.implicitWidth + 18
                                implicitHeight: 22
                                Accessible.role: Accessible.ButtonMenu
                                Accessible.name: root.choosers.currencyMenuTitle
                                Accessible.onPressAction: currencyMenu.open()
                                activeFocusOnTab: true
                                Keys.onPressed: event => currencyMenuKeys.press(event)
                                MenuButtonKeys {
                                    id: currencyMenuKeys
                                    onOpenRequested: currencyMenu.open()
                                }
                                Keys.onReturnPressed: currencyMenu.open()
                                Keys.onEnterPressed: currencyMenu.open()

                                FocusRing {
                                    cornerRadius: 6
                                }

                                Rectangle {
                                    anchors.fill: parent
                                    radius: 6
                                    color: SystemColors.quinaryFill
                                    opacity: 0.7
                                }
                                Row {
                                    id: currencyRow
                                    anchors.centerIn: parent
                                    spacing: 5

                                    Text {
                                        readonly property bool chosen: root.choosers.newAccountCurrency !== ""
                                        text: root.choosers.currencyMenuTitle
                                        font.pixelSize: 12
                                        font.weight: chosen ? Font.Medium : Font.Normal
                                        color: chosen ? SystemColors.primary : SystemColors.secondary
                                        anchors.verticalCenter: parent.verticalCenter
                                    }
                                    SymbolImage {
                                        name: "chevron.up.chevron.down"
                                        size: 8
                                        color: SystemColors.secondary
                                        anchors.verticalCenter: parent.verticalCenter
                                    }
                                }
                                MouseArea {
                                    anchors.fill: parent
                                    onClicked: currencyMenu.open()
                                }
                                MenuPopup {
                                    id: currencyMenu
                                    returnFocusTo: parent
                                    y: parent.height + 2
                                    implicitWidth: 240
                                    titles: root.choosers.currencyMenuLabels
                                    currentChoice: root.choosers.currencyMenuIndex
                                    onChosen: index => root.choosers.chooseNewAccountCurrency(index)
                                }
                            }
                            AddButton {
                                objectName: "addAccountButton"
                                enabled: root.choosers.canAddAccount
                                onClicked: root.added(root.choosers.addNewAccount(), accountChipsGroup)
                            }
                        }
                        Text {
                            text: "Optional: what this account held before you started recording."
                            font.pixelSize: 10
                            color: SystemColors.secondary
                            wrapMode: Text.WordWrap
                            horizontalAlignment: Text.AlignHCenter
                            Layout.fillWidth: true
                        }
                    }
                }

                ChooserSection {
                    objectName: "toAccountSection"
                    visible: editor.showsToAccountSection
                    title: "To"
                    Layout.fillWidth: true

                    FlowLayout {
                        objectName: "toAccountChips"
                        spacing: 6
                        Layout.fillWidth: true

                        ChipGroup {
                            id: toAccountChipsGroup
                            onAccepted: editor.save()
                        }
                        Repeater {
                            model: root.choosers.toAccountChips
                            Chip {
                                required property var model
                                required property int index
                                label: model.label
                                icon: model.icon
                                hue: model.hue
                                isSelected: model.isSelected
                                maximumWidth: parent ? parent.width : Infinity
                                group: toAccountChipsGroup
                                onClicked: root.choosers.tapToAccount(index)
                            }
                        }
                        NewChip {
                            objectName: "newToAccountChip"
                            isSelected: root.choosers.showNewToAccountRow
                            onClicked: root.toggleRow("showNewToAccountRow", newToAccountNameField, newToAccountRow)
                        }
                    }
                    RowLayout {
                        id: newToAccountRow
                        objectName: "newToAccountRow"
                        visible: root.choosers.showNewToAccountRow
                        spacing: 6
                        Layout.fillWidth: true
                        Layout.topMargin: 2

                        RowTextField {
                            id: newToAccountNameField
                            objectName: "newToAccountName"
                            text: root.choosers.newToAccountName
                            placeholderText: "Account name"
                            Layout.fillWidth: true
                            onTextEdited: root.choosers.newToAccountName = text
                            onAccepted: root.added(root.choosers.addNewToAccount(), toAccountChipsGroup)
                        }
                        RowTextField {
                            id: newToAccountBalance
                            objectName: "newToAccountBalance"
                            text: root.choosers.newToAccountBalanceText
                            placeholderText: "Starting balance"
                            validator: AmountValidator {}
                            // Wide enough for its placeholder in whatever font the desktop gives.
                            Layout.preferredWidth: Math.ceil(balancePlaceholder.advanceWidth) + leftPadding
                                                   + rightPadding + 2

                            TextMetrics {
                                id: balancePlaceholder
                                font: newToAccountBalance.font
                                text: newToAccountBalance.placeholderText
                            }
                            onTextEdited: root.choosers.newToAccountBalanceText = text
                            onAccepted: root.added(root.choosers.addNewToAccount(), toAccountChipsGroup)
                        }
                        AddButton {
                            objectName: "addToAccountButton"
                            enabled: root.choosers.canAddToAccount
                            onClicked: root.added(root.choosers.addNewToAccount(), toAccountChipsGroup)
                        }
                    }
                }

                ChooserSection {
                    objectName: "personSection"
                    visible: editor.showsPersonSection
                    title: "For"
                    Layout.fillWidth: true

                    FlowLayout {
                        objectName: "personChips"
                        spacing: 6
                        Layout.fillWidth: true

                        ChipGroup {
                            id: personChipsGroup
                            onAccepted: editor.save()
                        }
                        Repeater {
                            model: root.choosers.personChips
                            Chip {
                                required property var model
                                required property int index
                                label: model.label
                                icon: model.icon
                                hue: model.hue
                                isPill: model.isPill
                                avatar: model.avatar
                                selectedColor: model.selectsInAccent ? Tokens.accentBlue : undefined
                                isSelected: model.isSelected
                                maximumWidth: parent ? parent.width : Infinity
                                group: personChipsGroup
                                onClicked: root.choosers.tapPerson(index)
                            }
                        }
                        NewChip {
                            objectName: "newPersonChip"
                            isSelected: root.choosers.showNewPersonRow
                            onClicked: root.toggleRow("showNewPersonRow", newPersonNameField, newPersonRow)
                        }
                    }
                    RowLayout {
                        id: newPersonRow
                        objectName: "newPersonRow"
                        visible: root.choosers.showNewPersonRow
                        spacing: 6
                        Layout.fillWidth: true
                        Layout.topMargin: 2

                        RowTextField {
                            id: newPersonNameField
                            objectName: "newPersonName"
                            text: root.choosers.newPersonName
                            placeholderText: "Person name"
                            Layout.fillWidth: true
                            onTextEdited: root.choosers.newPersonName = text
                            onAccepted: root.added(root.choosers.addNewPerson(), personChipsGroup)
                        }
                        AddButton {
                            objectName: "addPersonButton"
                            enabled: root.choosers.canAddPerson
                            onClicked: root.added(root.choosers.addNewPerson(), personChipsGroup)
                        }
                    }
                }

                EditorRow {
                    objectName: "noteRow"
                    icon: "note.text"
                    focused: noteField.activeFocus
                    Layout.fillWidth: true

                    PlainField {
                        id: noteField
                        objectName: "noteField"
                        text: editor.note
                        placeholderText: "Note (optional)"
                        onTextEdited: editor.note = text
                        onAccepted: editor.save()
                    }
                }
            }
        }

        Rectangle {
            color: Tokens.borderChip
            Layout.fillWidth: true
            Layout.preferredHeight: 1
        }

        // Footer.
        RowLayout {
            objectName: "editorFooter"
            spacing: 8
            Layout.fillWidth: true
            // Only as high as its buttons, though the hint fills the footer's height.
            Layout.fillHeight: false
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 10
            Layout.bottomMargin: 10

            Text {
                objectName: "validationHint"
                readonly property bool failed: editor.saveError !== ""
                visible: failed || !editor.isValid
                text: failed ? editor.saveError : editor.validationHint
                font.pixelSize: 10
                color: failed ? Tokens.accentRed : Tokens.textMuted
                wrapMode: Text.WordWrap
                // Two lines as a rule; a wide desktop font may need a third rather than hide what is missing.
                maximumLineCount: 3
                elide: Text.ElideRight
                verticalAlignment: Text.AlignVCenter
                // The row's full height, so the hint has room for its lines before it elides.
                Layout.fillWidth: true
                Layout.fillHeight: true
            }
            Item {
                visible: editor.isValid && editor.saveError === ""
                Layout.fillWidth: true
            }
            SecondaryButtonStyle {
                objectName: "cancelButton"
                text: "Cancel"
                onClicked: editor.close()
            }
            PrimaryButtonStyle {
                objectName: "saveButton"
                text: editor.saveTitle
                tint: root.addTint
                enabled: editor.isValid
                onClicked: editor.save()
            }
        }
    }
}
