import QtQuick
import Pennyloft.Design

// The keyboard focus ring: an accent outline just outside its parent, in either appearance, while `focused`
// and the keyboard is in use. A text field's ring shows however it got the focus: it marks where typing goes.
Rectangle {
    objectName: "focusRing"
    property bool focused: parent ? parent.activeFocus : false
    property bool textEntry: false
    readonly property bool shown: focused && (textEntry || FocusVisibility.keyboard)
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
