import QtQuick
import Pennyloft.Design

// The keyboard focus ring: an accent outline just outside its parent while `shown`, in either appearance.
Rectangle {
    objectName: "focusRing"
    property bool shown: parent ? parent.activeFocus : false
    property real cornerRadius: 8

    anchors.fill: parent
    anchors.margins: -3
    radius: cornerRadius + 3
    color: "transparent"
    border.width: 2
    border.color: Tokens.accentBlue
    visible: shown
    z: 100
}
