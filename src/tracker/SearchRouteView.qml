import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Tracker

// Search over every transaction: the field with Back, the filters while there is a query, and the results or
// the empty state.
ColumnLayout {
    id: root

    required property SearchRoute search

    spacing: 0

    component FilterMenu: Item {
        id: filter

        property string title
        property bool active: false
        property alias choices: menu.choices
        signal chosen(int index)

        implicitWidth: titleText.implicitWidth + label.spacing + chevron.implicitWidth + 16
        implicitHeight: label.implicitHeight + 10
        // The three share the row: a long name gives way (whole in the tooltip) rather than widen the screen.
        // The layout rounds widths down: a fraction short, a title that fits would elide.
        Layout.fillWidth: true
        Layout.minimumWidth: Math.min(Math.ceil(implicitWidth), 96)
        Layout.maximumWidth: Math.ceil(implicitWidth)
        activeFocusOnTab: true
        Accessible.role: Accessible.ButtonMenu
        Accessible.name: title
        Accessible.onPressAction: menu.open()
        Keys.onReturnPressed: menu.openFromKeyboard(filter)
        Keys.onEnterPressed: menu.openFromKeyboard(filter)
        Keys.onPressed: event => menuKeys.press(event)
        MenuButtonKeys {
            id: menuKeys
            onOpenRequested: menu.openFromKeyboard(filter)
        }
        Keys.onDownPressed: menu.openFromKeyboard(filter)

        Rectangle {
            anchors.fill: parent
            radius: 8
            color: Tokens.fillSubtle
            border.width: 1
            border.color: Tokens.borderChip
        }
        Row {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            x: 8
            spacing: 4

            Text {
                id: titleText
                objectName: "filterTitle"
                text: filter.title
                font.pixelSize: 11
                font.weight: Font.Medium
                color: filter.active ? SystemColors.primary : SystemColors.secondary
                elide: Text.ElideRight
                maximumLineCount: 1
                width: Math.min(implicitWidth, filter.width - 16 - chevron.width - label.spacing)
                anchors.verticalCenter: parent.verticalCenter
            }
            SymbolImage {
                id: chevron
                name: "chevron.up.chevron.down"
                size: 7
                color: Tokens.textMuted
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        FocusRing {
            objectName: "focusRing"
            cornerRadius: 8
            anchors.margins: -2
        }
        MouseArea {
            id: filterMouse
            anchors.fill: parent
            hoverEnabled: true
            onClicked: menu.open()
        }
        ToolTip.visible: titleText.truncated && filterMouse.containsMouse && !menu.visible
        ToolTip.text: filter.title
        ToolTip.delay: 700
        ChoiceMenu {
            id: menu
            y: filter.height + 2
            currentChoice: indexOfTitle(filter.title)
            onChosen: index => filter.chosen(index)
        }
    }

    component AmountField: TextField {
        font.pixelSize: 12
        color: SystemColors.primary
        placeholderTextColor: SystemColors.tertiary
        leftPadding: 10
        rightPadding: 10
        topPadding: 5
        bottomPadding: 5
        implicitWidth: 96
        validator: AmountValidator {}
        background: Rectangle {
            radius: 12
            color: SystemColors.quinaryFill
            opacity: 0.6
        }

        FocusRing {
            objectName: "focusRing"
            textEntry: true
            cornerRadius: 12
            anchors.margins: -2
        }
    }

    RowLayout {
        objectName: "searchHeader"
        spacing: 6
        Layout.fillWidth: true
        Layout.leftMargin: 12
        Layout.rightMargin: 12
        Layout.topMargin: 10

        HeaderIconButton {
            objectName: "backButton"
            symbol: "chevron.left"
            symbolSize: 12
            accessibleName: "Back"
            onClicked: root.search.back()
        }
        Item {
            implicitHeight: fieldRow.implicitHeight + 10
            Layout.fillWidth: true

            Rectangle {
                anchors.fill: parent
                radius: 8
                color: SystemColors.quinaryFill
                opacity: 0.6
            }
            FocusRing {
                focused: field.activeFocus
                textEntry: true
                cornerRadius: 8
                anchors.margins: -2
            }
            RowLayout {
                id: fieldRow
                anchors.fill: parent
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                spacing: 4

                SymbolImage {
                    name: "magnifyingglass"
                    size: 11
                    color: SystemColors.secondary
                }
                TextField {
                    id: field
                    objectName: "searchField"
                    text: root.search.searchText
                    placeholderText: "Search all transactions"
                    placeholderTextColor: SystemColors.tertiary
                    color: SystemColors.primary
                    font.pixelSize: 12
                    padding: 0
                    background: null
                    focus: true
                    Layout.fillWidth: true
                    onTextEdited: root.search.searchText = text
                    Component.onCompleted: forceActiveFocus()
                }
                Item {
                    objectName: "clearButton"
                    visible: root.search.showsClear
                    implicitWidth: 11 + 8
                    implicitHeight: 14
                    Accessible.role: Accessible.Button
                    Accessible.name: "Clear"
                    Accessible.onPressAction: root.search.clear()

                    SymbolImage {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "xmark.circle.fill"
                        size: 11
                        color: SystemColors.tertiary
                    }
                    MouseArea {
                        id: clearMouse
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: root.search.clear()
                    }
                    ToolTip.visible: clearMouse.containsMouse
                    ToolTip.text: "Clear"
                    ToolTip.delay: 700
                }
            }
        }
    }

    ColumnLayout {
        objectName: "filterBar"
        visible: !root.search.queryBlank
        spacing: 12
        Layout.fillWidth: true
        Layout.leftMargin: 12
        Layout.rightMargin: 12
        Layout.topMargin: 12
        Layout.bottomMargin: 6

        RowLayout {
            spacing: 8
            Layout.fillWidth: true

            FilterMenu {
                objectName: "kindFilter"
                title: root.search.kindTitle
                active: root.search.kindActive
                choices: ["Any type", "Expense", "Income", "Transfer"]
                onChosen: index => root.search.pickKind(index)
            }
            FilterMenu {
                objectName: "accountFilter"
                title: root.search.accountTitle
                active: root.search.accountActive
                choices: ["Any account"].concat(root.search.accountNames)
                onChosen: index => root.search.pickAccount(index)
            }
            FilterMenu {
                objectName: "personFilter"
                title: root.search.personTitle
                active: root.search.personActive
                choices: ["Anyone", "Self"].concat(root.search.personNames)
                onChosen: index => root.search.pickPerson(index)
            }
            Item {
                Layout.fillWidth: true
            }
        }
        RowLayout {
            spacing: 6
            Layout.fillWidth: true

            AmountField {
                objectName: "minField"
                text: root.search.minText
                placeholderText: root.search.minPlaceholder
                onTextEdited: root.search.minText = text
            }
            Text {
                text: "–"
                font.pixelSize: 11
                color: SystemColors.secondary
            }
            AmountField {
                objectName: "maxField"
                text: root.search.maxText
                placeholderText: root.search.maxPlaceholder
                onTextEdited: root.search.maxText = text
            }
            Item {
                Layout.fillWidth: true
            }
        }
    }
    Rectangle {
        visible: !root.search.queryBlank
        color: Tokens.borderChip
        Layout.fillWidth: true
        Layout.preferredHeight: 1
    }

    Text {
        objectName: "saveError"
        visible: text !== ""
        text: root.search.saveError
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.pixelSize: 11
        color: SystemColors.red
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: 4
    }

    Item {
        objectName: "emptySearch"
        visible: root.search.queryBlank
        Layout.fillWidth: true
        Layout.fillHeight: true

        Column {
            anchors.centerIn: parent
            spacing: 8

            SymbolImage {
                name: "magnifyingglass"
                size: 32
                color: Tokens.ghostIcon
                anchors.horizontalCenter: parent.horizontalCenter
            }
            Text {
                text: "Search by name, note, category, account or person"
                font.pixelSize: 11
                color: SystemColors.secondary
                anchors.horizontalCenter: parent.horizontalCenter
            }
        }
    }

    RowList {
        id: results
        objectName: "searchResults"
        visible: !root.search.queryBlank
        topMargin: 8
        bottomMargin: 6
        // Each key brings other rows into view: they take the delegates of the rows that went.
        reuseItems: true
        model: root.search.results
        Layout.fillWidth: true
        Layout.fillHeight: true

        // "Nothing matches …" once a search found nothing, or "Searching…" while one that has nothing to keep
        // runs.
        header: Item {
            width: ListView.view.width - 4
            height: note.visible ? note.implicitHeight + 16 : 0

            Text {
                id: note
                objectName: "resultsNote"
                visible: text !== ""
                y: 16
                width: parent.width
                text: root.search.noMatchText !== "" ? root.search.noMatchText : root.search.searchingText
                font.pixelSize: 11
                color: SystemColors.secondary
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
            }
        }
        delegate: TransactionRow {
            required property var model
            required index

            focus: ListView.isCurrentItem
            width: ListView.view.width - 4
            symbol: model.symbol
            hue: model.hue
            title: model.title
            subtitle: model.subtitle
            amountText: model.amountText
            tone: model.tone
            dateLabel: model.dateLabel
            onEditRequested: root.search.edit(index)
            onDeleteRequested: {
                // Deleted from the keyboard, the focus stays on the results, or goes back to the field.
                const byKeyboard = activeFocus
                root.search.remove(index)
                if (byKeyboard)
                    Qt.callLater(() => results.count > 0 ? results.takeFocus()
                                                        : field.forceActiveFocus(Qt.TabFocusReason))
            }
        }
    }
}
