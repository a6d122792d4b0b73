import QtQuick
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Manage

// The currency menu of the account and budget forms: "Same as app setting (XXX)" ("" as the selection),
// then the 40 common codes. Its label is the form's: what the form stores, kept current by the form.
// `hugging` keeps the label at its own width instead of the full width.
Item {
    id: root

    required property ManagementScreen screen
    property string selection: ""
    required property string label
    property bool hugging: false
    readonly property bool menuOpen: menu.opened
    signal chosen(string code)

    implicitWidth: label.implicitWidth + 18
    implicitHeight: 22
    Layout.fillWidth: !hugging
    activeFocusOnTab: true
    Accessible.role: Accessible.ComboBox
    Accessible.name: labelText.text
    Keys.onPressed: event => menuKeys.press(event)
    MenuButtonKeys {
        id: menuKeys
        onOpenRequested: menu.open()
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
    RowLayout {
        id: label
        anchors.fill: parent
        anchors.leftMargin: 9
        anchors.rightMargin: 9
        spacing: 5

        Text {
            id: labelText
            objectName: "currencyLabel"
            text: root.label
            font.pixelSize: 12
            font.weight: root.selection !== "" ? Font.Medium : Font.Normal
            color: root.selection !== "" ? SystemColors.primary : SystemColors.secondary
            elide: Text.ElideRight
            maximumLineCount: 1
            Layout.fillWidth: !root.hugging
            Layout.minimumWidth: 0
        }
        SymbolImage {
            name: "chevron.up.chevron.down"
            size: 8
            color: SystemColors.secondary
            Layout.leftMargin: root.hugging ? 0 : 4
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: menu.open()
    }
    MenuPopup {
        id: menu
        y: parent.height + 2
        implicitWidth: 240
        titles: root.screen.currencyMenuTitles
        currentChoice: root.selection === "" ? 0 : root.screen.currencyCodes.indexOf(root.selection) + 1
        onChosen: index => root.chosen(index === 0 ? "" : root.screen.currencyCodes[index - 1])
    }
}
