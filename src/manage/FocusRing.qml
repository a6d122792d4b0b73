import QtQuick
import Pennyloft.Design

// The keyboard focus ring drawn around its parent while the parent has the focus.
Rectangle {
    property real cornerRadius: 6

    anchors.fill: parent
    anchors.margins: -2
    radius: cornerRadius + 2
    color: "transparent"
    border.width: 2
    border.color: Tokens.accentBlue
    opacity: 0.5
    visible: parent.activeFocus
}
