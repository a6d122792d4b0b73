import QtQuick
import Pennyloft.Design

// The quiet button: primary text on a faint rounded fill.
ButtonBase {
    id: control

    horizontalPadding: 12
    verticalPadding: 6
    // The hierarchical primary colour turns into the desktop's disabled text colour.
    textColor: enabled ? SystemColors.primary : SystemColors.tertiary
    opacity: down ? 0.7 : 1

    background: Rectangle {
        objectName: "background"
        radius: 8
        color: SystemColors.quaternary
        opacity: 0.7
    }
}
