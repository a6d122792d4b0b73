import QtQuick
import Pennyloft.Design

// A form's button: the quiet style with a ring while the keyboard is on it; Return presses it too.
SecondaryButtonStyle {
    id: control

    font.pixelSize: 13
    height: Math.max(22, implicitHeight)
    focusPolicy: Qt.StrongFocus
    Keys.onReturnPressed: if (enabled) clicked()
    Keys.onEnterPressed: if (enabled) clicked()

    Rectangle {
        anchors.fill: parent
        anchors.margins: -2
        radius: 10
        color: "transparent"
        border.width: 2
        border.color: Tokens.accentBlue
        visible: control.activeFocus && FocusVisibility.keyboard
    }
}
