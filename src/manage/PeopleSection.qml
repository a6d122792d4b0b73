import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Manage

// The "People" section: the add field, the hint while nobody is there, a row per person with the number
// of expenses made for them, and the refusal line.
ColumnLayout {
    id: root

    required property ManagementScreen screen
    property bool rowMenuOpen: false
    readonly property bool menuOpen: rowMenuOpen

    spacing: 8

    Text {
        objectName: "sectionTitle"
        text: "People"
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: Tokens.textSecondary
    }

    RowLayout {
        spacing: 6
        Layout.fillWidth: true

        TextField {
            id: field
            objectName: "personNameField"
            placeholderText: "New person, e.g. Mom"
            placeholderTextColor: SystemColors.tertiary
            text: root.screen.newPersonName
            onTextChanged: if (text !== root.screen.newPersonName) root.screen.newPersonName = text
            font.pixelSize: 12
            color: SystemColors.primary
            selectionColor: Tokens.textSelection
            selectedTextColor: "white"
            leftPadding: 7
            rightPadding: 7
            topPadding: 4
            bottomPadding: 4
            Layout.fillWidth: true

            background: Rectangle {
                radius: 5
                color: Appearance.dark ? Qt.rgba(1, 1, 1, 0.06) : "white"
                border.width: 1
                border.color: field.activeFocus ? Tokens.accentBlue : Tokens.borderChip
            }
        }
        SecondaryButtonStyle {
            objectName: "addPersonButton"
            text: "Add"
            enabled: root.screen.canAddPerson
            onClicked: {
                root.screen.addPerson()
                if (!enabled)
                    field.forceActiveFocus(Qt.TabFocusReason)
            }
        }
    }

    Text {
        objectName: "peopleHint"
        visible: root.screen.personRows.length === 0
        text: "Tag expenses with who they were for. Everything untagged is yours."
        font.pixelSize: 10
        color: SystemColors.secondary
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }

    ColumnLayout {
        objectName: "personList"
        spacing: 2
        Layout.fillWidth: true

        Repeater {
            model: root.screen.personRows

            LazyRow {
                id: person
                required property var modelData
                Layout.fillWidth: true

                sourceComponent: ManageRow {
                    objectName: "personRow"
                    icon: "person"
                    iconColor: Tokens.hueColors[person.modelData.hue]
                    title: person.modelData.name
                    menuTitles: ["Delete"]
                    menuActions: [() => root.screen.deletePerson(person.modelData.key)]
                    onMenuOpenChanged: root.rowMenuOpen = menuOpen

                    Text {
                        text: person.modelData.count
                        font.pixelSize: 10
                        color: SystemColors.secondary
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
        }
    }

    Text {
        objectName: "personMessage"
        onTextChanged: if (text !== "") InView.reveal()
        visible: text !== ""
        text: root.screen.personMessage
        font.pixelSize: 10
        color: SystemColors.secondary
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
}
