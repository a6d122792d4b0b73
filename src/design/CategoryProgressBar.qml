import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pennyloft.Design

// One row of a breakdown: symbol, label, amount and share over a bar filled to `fraction`. The figures and
// the views after the label keep their natural width and the label gives way, cut at its end and shown
// whole in a tooltip while the pointer is over it.
Item {
    id: root

    property string icon: "tag"
    property string label
    // Already formatted by the caller.
    property string amount
    // The share shown as a whole percentage: a number or decimal text; undefined shows none.
    property var percentage: undefined
    property real fraction: 0
    property color color: Tokens.accentBlue
    // Extra views shown after the label.
    default property alias detail: detailSlot.data

    readonly property real trackWidth: 296
    readonly property string percentageText: Percentage.format(percentage)
    readonly property real fillWidth: isFinite(fraction) ? Math.max(0, Math.min(1, fraction)) * trackWidth : 0

    implicitWidth: Math.max(header.implicitWidth, trackWidth)
    implicitHeight: column.implicitHeight + 6

    Column {
        id: column
        y: 3
        width: parent.width
        spacing: 4

        RowLayout {
            id: header
            width: parent.width
            spacing: 8

            SymbolImage {
                name: root.icon
                size: 11
                color: root.color
                Layout.preferredWidth: 18
            }
            Text {
                id: labelText
                objectName: "label"
                text: root.label
                font.pixelSize: 12
                font.weight: Font.Medium
                color: SystemColors.primary
                elide: Text.ElideRight
                maximumLineCount: 1
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                // The layout rounds widths down to whole pixels: a fraction short, the label would elide.
                Layout.maximumWidth: Math.ceil(implicitWidth)

                HoverHandler {
                    id: labelHover
                }
                ToolTip.visible: truncated && labelHover.hovered
                ToolTip.text: root.label
                ToolTip.delay: 700
            }
            Row {
                id: detailSlot
                spacing: 4
                visible: children.length > 0
                Layout.minimumWidth: Math.ceil(implicitWidth)
            }
            Item {
                Layout.fillWidth: true
                Layout.minimumWidth: 4
            }
            Row {
                objectName: "figures"
                spacing: 4
                Layout.minimumWidth: Math.ceil(implicitWidth)

                Text {
                    objectName: "amount"
                    text: root.amount
                    font.pixelSize: 11
                    color: Tokens.textPrimary
                    maximumLineCount: 1
                }
                Text {
                    objectName: "separator"
                    visible: root.percentageText !== ""
                    text: "\u00B7"
                    font.pixelSize: 11
                    color: Tokens.textMuted
                }
                Text {
                    objectName: "percentage"
                    visible: root.percentageText !== ""
                    text: root.percentageText
                    font.pixelSize: 11
                    color: Tokens.textSecondary
                }
            }
        }

        Item {
            width: parent.width
            height: 8

            Rectangle {
                objectName: "track"
                width: root.trackWidth
                height: 8
                radius: 4
                color: Tokens.barTrack
            }
            Rectangle {
                objectName: "fill"
                width: root.fillWidth
                height: 8
                radius: Math.min(4, width / 2)
                color: root.color
            }
        }
    }
}
