import QtQuick
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Manage

// The "Categories" section: the add row (name, symbol, kind, Add) and the categories by name, each with its
// kind badge and its two-tap delete, which says what goes with the category while it is armed.
ColumnLayout {
    id: root

    required property ManagementScreen screen
    property bool rowMenuOpen: false
    readonly property bool menuOpen: symbolMenu.opened || kindMenu.opened || rowMenuOpen

    spacing: 8

    function withAlpha(c, a) { return Qt.rgba(c.r, c.g, c.b, a) }

    Text {
        objectName: "sectionTitle"
        text: "Categories"
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: Tokens.textSecondary
    }

    RowLayout {
        spacing: 6
        Layout.fillWidth: true

        LabeledTextField {
            id: nameField
            objectName: "categoryNameField"
            label: "New category name"
            text: root.screen.newCategoryName
            onTextChanged: if (text !== root.screen.newCategoryName) root.screen.newCategoryName = text
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignBaseline
        }
        MenuButton {
            id: symbolButton
            objectName: "symbolMenuButton"
            implicitWidth: 26
            accessibleName: "Symbol: " + root.screen.pickerSymbolTitles[root.screen.pickerSymbols.indexOf(root.screen.newCategorySymbol)]
            menu: symbolMenu
            Layout.alignment: Qt.AlignBottom

            SymbolImage {
                anchors.centerIn: parent
                name: root.screen.newCategorySymbol
                size: 13
                color: SystemColors.primary
            }
            MenuPopup {
                id: symbolMenu
                y: parent.height + 2
                x: parent.width - width
                titles: root.screen.pickerSymbolTitles
                symbols: root.screen.pickerSymbols
                currentChoice: root.screen.pickerSymbols.indexOf(root.screen.newCategorySymbol)
                onChosen: index => root.screen.newCategorySymbol = root.screen.pickerSymbols[index]
            }
        }
        MenuButton {
            objectName: "kindMenuButton"
            implicitWidth: kindRow.implicitWidth + 14
            accessibleName: kindText.text
            menu: kindMenu
            Layout.alignment: Qt.AlignBottom

            Row {
                id: kindRow
                anchors.centerIn: parent
                spacing: 4

                Text {
                    id: kindText
                    text: root.screen.newCategoryIsIncome ? "Income" : "Expense"
                    font.pixelSize: 12
                    color: SystemColors.primary
                    anchors.verticalCenter: parent.verticalCenter
                }
                SymbolImage {
                    name: "chevron.up.chevron.down"
                    size: 8
                    color: SystemColors.secondary
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            MenuPopup {
                id: kindMenu
                y: parent.height + 2
                implicitWidth: 110
                titles: ["Expense", "Income"]
                currentChoice: root.screen.newCategoryIsIncome ? 1 : 0
                onChosen: index => root.screen.newCategoryIsIncome = index === 1
            }
        }
        SecondaryButtonStyle {
            objectName: "addCategoryButton"
            text: "Add"
            enabled: root.screen.canAddCategory
            onClicked: {
                root.screen.addCategory()
                if (!enabled)
                    nameField.forceActiveFocus()
            }
            Layout.alignment: Qt.AlignBottom
        }
    }

    ColumnLayout {
        objectName: "categoryList"
        spacing: 2
        Layout.fillWidth: true

        Repeater {
            model: root.screen.categoryRows

            LazyRow {
                id: category
                required property var modelData
                readonly property bool armed: root.screen.armedCategoryKey === modelData.key
                readonly property color tint: modelData.isIncome ? Tokens.accentGreen
                                                                 : root.withAlpha(Tokens.hueColors[modelData.hue], 0.75)
                Layout.fillWidth: true

                sourceComponent: ColumnLayout {
                    spacing: 0

                    ManageRow {
                        objectName: "categoryRow"
                        icon: category.modelData.symbol
                        iconColor: Tokens.hueColors[category.modelData.hue]
                        title: category.modelData.name
                        menuTitles: ["Delete"]
                        menuActions: [() => root.screen.pressCategoryDelete(category.modelData.key)]
                        onMenuOpenChanged: root.rowMenuOpen = menuOpen
                        Layout.fillWidth: true

                        // The kind badge.
                        Rectangle {
                            objectName: "kindBadge"
                            width: badgeText.implicitWidth + 12
                            height: badgeText.implicitHeight + 4
                            radius: 5
                            color: root.withAlpha(category.tint, 0.12 * category.tint.a)
                            anchors.verticalCenter: parent.verticalCenter

                            Text {
                                id: badgeText
                                anchors.centerIn: parent
                                text: category.modelData.badge
                                font.pixelSize: 9
                                font.weight: Font.Medium
                                color: category.tint
                            }
                        }
                        ArmedDeleteButton {
                            objectName: "categoryDelete"
                            armed: category.armed
                            help: category.armed ? "Tap again to delete" : "Delete this category"
                            onPressed: root.screen.pressCategoryDelete(category.modelData.key)
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                    Text {
                        objectName: "armedDetail"
                        // What goes with the category shows as the delete is armed.
                        readonly property bool armed: category.armed
                        onArmedChanged: if (armed) InView.reveal()
                        visible: category.armed
                        text: root.screen.armedCategoryDetail
                        font.pixelSize: 10
                        color: Tokens.accentRed
                        wrapMode: Text.Wrap
                        Layout.leftMargin: 14
                        Layout.fillWidth: true
                    }
                }
            }
        }
    }

    Text {
        objectName: "categoryMessage"
        onTextChanged: if (text !== "") InView.reveal()
        visible: text !== ""
        text: root.screen.categoryMessage
        font.pixelSize: 10
        color: SystemColors.secondary
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }

    // A small rounded button that opens a menu: click, Space, Return or Down.
    component MenuButton: Item {
        id: button
        property var menu
        property string accessibleName
        default property alias content: face.data

        implicitHeight: 24
        activeFocusOnTab: true
        // The menu is declared in the face, but the focus goes back to the button when it closes.
        onMenuChanged: if (menu) menu.returnFocusTo = button
        Accessible.role: Accessible.ComboBox
        Accessible.name: accessibleName
        Keys.onPressed: event => menuKeys.press(event)
        MenuButtonKeys {
            id: menuKeys
            onOpenRequested: button.menu.open()
        }
        Keys.onReturnPressed: menu.open()
        Keys.onDownPressed: menu.open()

        Rectangle {
            anchors.fill: parent
            radius: 6
            color: SystemColors.quinaryFill
            opacity: 0.7
        }
        FocusRing {
            anchors.margins: -2
            radius: 8
        }
        MouseArea {
            anchors.fill: parent
            onClicked: button.menu.open()
        }
        Item {
            id: face
            anchors.fill: parent
        }
    }
}
