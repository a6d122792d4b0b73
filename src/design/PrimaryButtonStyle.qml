import QtQuick
import Pennyloft.Design

// The filled call to action: the theme's gradient (or `tint`) behind white text.
ButtonBase {
    id: control

    property real fontSize: 14
    // A colour that replaces the gradient; undefined keeps the gradient.
    property var tint: undefined
    readonly property bool tinted: tint !== undefined && tint !== null

    cornerRadius: 12
    horizontalPadding: 24
    verticalPadding: 10
    font.pixelSize: fontSize
    textColor: enabled ? "white" : Tokens.textMuted
    opacity: down ? 0.8 : 1

    background: CardShape {
        objectName: "background"
        cornerRadius: 12
        color: "transparent"

        Rectangle {
            objectName: "fill"
            anchors.fill: parent
            radius: parent.radius
            visible: control.tinted || !control.enabled
            color: control.tinted ? control.tint : Tokens.accentBlue
            opacity: control.enabled ? 1 : 0.15
        }
        Rectangle {
            objectName: "gradient"
            anchors.fill: parent
            radius: parent.radius
            visible: !control.tinted && control.enabled
            gradient: Gradient {
                GradientStop { position: 0; color: Theme.accentTop }
                GradientStop { position: 1; color: Theme.accentBottom }
            }
        }
    }
}
