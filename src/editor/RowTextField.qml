import QtQuick
import Pennyloft.Design
import Pennyloft.Editor

// The rounded, bordered text field of the inline creation rows.
EditorTextField {
    id: field

    font.pixelSize: 12
    leftPadding: 7
    rightPadding: 7
    topPadding: 4
    bottomPadding: 4

    background: Rectangle {
        implicitWidth: 80
        radius: 6
        color: Appearance.dark ? Qt.rgba(1, 1, 1, 0.06) : "white"
        border.width: 1
        border.color: field.activeFocus ? Tokens.accentBlue : Tokens.borderChip
    }
}
