import QtQuick
import QtQuick.Templates as T
import Pennyloft.Design

// What the button styles share: an optional symbol before the text, on one line, centred in whatever
// width the button is given. Each style sets the font, colours, padding, background and opacity.
T.Button {
    id: control

    property string symbol: ""
    property color textColor: SystemColors.primary

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    // The corner radius of the style's background, which the focus ring follows.
    property real cornerRadius: 8

    font.pixelSize: 12
    font.weight: Font.Medium
    hoverEnabled: true
    // Return presses the focused button, as Space does.
    Keys.onReturnPressed: event => control.pressByKey(event)
    Keys.onEnterPressed: event => control.pressByKey(event)

    function pressByKey(event) {
        event.accepted = true
        if (enabled)
            clicked()
    }

    FocusRing {
        objectName: "focusRing"
        cornerRadius: control.cornerRadius
    }

    contentItem: Item {
        id: content

        // Whether there is a symbol, by the property: an item's `visible` also reads false while its screen is
        // hidden (as a day section is while it slides in), which once sized the button without it for good.
        readonly property bool hasSymbol: control.symbol !== ""
        // The label's own width, never the elided text item's width: a button squeezed once keeps its whole
        // label. The text item's natural width counts too, as it lays a line out a fraction wider than its
        // advance.
        readonly property real naturalWidth: Math.ceil(Math.max(natural.advanceWidth, text.implicitWidth))

        implicitWidth: (hasSymbol ? symbolImage.implicitWidth + label.spacing : 0) + naturalWidth
        implicitHeight: Math.max(symbolImage.implicitHeight, text.implicitHeight)

        TextMetrics {
            id: natural
            text: control.text
            font: control.font
        }

        Row {
            id: label
            anchors.centerIn: parent
            spacing: 5

            SymbolImage {
                id: symbolImage
                visible: content.hasSymbol
                name: control.symbol
                size: control.font.pixelSize
                color: control.textColor
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                id: text
                objectName: "buttonText"
                text: control.text
                font: control.font
                color: control.textColor
                elide: Text.ElideRight
                maximumLineCount: 1
                width: Math.max(0, Math.min(content.naturalWidth, control.availableWidth
                                - (content.hasSymbol ? symbolImage.width + label.spacing : 0)))
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
