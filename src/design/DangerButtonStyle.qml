import QtQuick
import Pennyloft.Design

// A destructive action: red text on a faint red fill.
ButtonBase {
    id: control

    horizontalPadding: 12
    verticalPadding: 6
    textColor: SystemColors.red
    opacity: down ? 0.7 : 1

    background: Rectangle {
        objectName: "background"
        radius: 8
        color: SystemColors.red
        opacity: 0.08
    }
}
