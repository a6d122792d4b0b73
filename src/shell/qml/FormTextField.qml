import QtQuick
import QtQuick.Controls.Basic
import Pennyloft.Design

// A form's one-line text field, as wide as its pop-up menus.
TextField {
    id: field

    implicitWidth: 230
    implicitHeight: 24
    leftPadding: 8
    rightPadding: 8
    topPadding: 0
    bottomPadding: 0
    verticalAlignment: TextInput.AlignVCenter
    font.pixelSize: 13
    color: SystemColors.primary
    placeholderTextColor: SystemColors.tertiary
    selectionColor: Tokens.textSelection
    selectedTextColor: "white"
    selectByMouse: true

    background: Rectangle {
        radius: 6
        color: Appearance.dark ? Qt.rgba(1, 1, 1, 0.06) : "white"
        border.width: field.activeFocus ? 2 : 1
        border.color: field.activeFocus ? Tokens.accentBlue : SystemColors.quaternary
    }
}
