import QtQuick
import Pennyloft.Design

// Confirms a destructive action: white semibold text on solid red.
ButtonBase {
    id: control

    horizontalPadding: 14
    verticalPadding: 6
    font.weight: Font.DemiBold
    textColor: "white"
    opacity: down ? 0.8 : (enabled ? 1 : 0.4)

    background: CardShape {
        objectName: "background"
        cornerRadius: 8
        color: SystemColors.red
    }
}
