import QtQuick
import QtQuick.Controls.Basic
import Pennyloft.Design

// A rounded text field whose label floats above it once it has focus or text; until then the label is
// the placeholder. Rows should align it on its baseline, which is the field's.
Item {
    id: root

    property string label
    property alias text: field.text
    property alias validator: field.validator
    readonly property bool focused: field.activeFocus
    // A label too long for the empty field sits above it from the start instead of being cut (a field not
    // laid out yet counts as wide enough, so that no label fades out as the screen opens).
    readonly property bool showsLabel: focused || text.length > 0 || !placeholderFits
    readonly property bool placeholderFits: field.width <= 0
                                            || placeholderWidth.advanceWidth <= field.width - field.leftPadding - field.rightPadding
    // Return in the field; nothing happens when no handler is connected.
    signal submit()

    implicitWidth: Math.max(smallLabel.implicitWidth, field.implicitWidth)
    implicitHeight: field.y + field.implicitHeight
    baselineOffset: field.y + field.baselineOffset

    function forceActiveFocus() { field.forceActiveFocus() }

    Text {
        id: smallLabel
        objectName: "smallLabel"
        width: parent.width
        text: root.label
        font.pixelSize: 9
        font.weight: Font.Medium
        color: Tokens.textMuted
        elide: Text.ElideRight
        maximumLineCount: 1
        // Hidden, it keeps its line so the field does not jump.
        opacity: root.showsLabel ? 1 : 0

        // A quick, barely overshooting spring (about 0.15 s to settle).
        Behavior on opacity {
            SpringAnimation { spring: 12; damping: 0.57; epsilon: 0.005 }
        }
    }

    TextMetrics {
        id: placeholderWidth
        text: root.label
        font: field.font
    }

    TextField {
        id: field
        objectName: "field"
        y: smallLabel.height + 3
        width: parent.width
        font.pixelSize: 12
        color: SystemColors.primary
        placeholderText: root.showsLabel ? " " : root.label
        placeholderTextColor: SystemColors.tertiary
        selectionColor: Tokens.textSelection
        selectedTextColor: "white"
        leftPadding: 7
        rightPadding: 7
        topPadding: 4
        bottomPadding: 4
        onAccepted: root.submit()

        background: Rectangle {
            implicitWidth: 160
            radius: 6
            color: Appearance.dark ? Qt.rgba(1, 1, 1, 0.06) : "white"
            border.width: 1
            border.color: field.activeFocus ? Tokens.accentBlue : Tokens.borderChip

            // The focus ring around the border.
            Rectangle {
                anchors.fill: parent
                anchors.margins: -2
                radius: parent.radius + 2
                color: "transparent"
                border.width: 2
                border.color: Tokens.accentBlue
                opacity: field.activeFocus ? 0.35 : 0
            }
        }
    }
}
