import QtQuick
import QtQuick.Controls.Basic
import Pennyloft.Design

// A form's switch. It always shows `value`: a flip only asks for the change through flipped(), and the
// switch then follows what was actually stored.
Switch {
    id: control

    property bool value
    signal flipped(bool on)

    checked: value
    padding: 0
    focusPolicy: Qt.StrongFocus
    onToggled: {
        control.flipped(checked)
        checked = Qt.binding(() => control.value)
    }

    indicator: Rectangle {
        implicitWidth: 32
        implicitHeight: 18
        radius: 9
        color: control.checked ? Tokens.accentBlue : SystemColors.quaternary

        Behavior on color {
            ColorAnimation { duration: 120 }
        }

        FocusRing {
            focused: control.activeFocus
            cornerRadius: 9
        }

        Rectangle {
            x: control.checked ? parent.width - width - 2 : 2
            y: 2
            width: 14
            height: 14
            radius: 7
            color: "white"

            Behavior on x {
                NumberAnimation { duration: 120; easing.type: Easing.InOutQuad }
            }
        }
    }
}
