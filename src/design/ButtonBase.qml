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
    font.pixelSize: 12
    font.weight: Font.Medium
    hoverEnabled: true

    // The keyboard focus ring, drawn over whatever background the style gives.
    Rectangle {
        parent: control
        z: 1
        anchors.fill: parent
        anchors.margins: -2
        radius: 9
        color: "transparent"
        border.width: 2
        border.color: Tokens.accentBlue
        opacity: 0.6
        visible: control.visualFocus
    }

    contentItem: Item {
        implicitWidth: (symbolImage.visible ? symbolImage.implicitWidth + label.spacing : 0) + text.implicitWidth
        implicitHeight: Math.max(symbolImage.implicitHeight, text.implicitHeight)

        Row {
            id: label
            anchors.centerIn: parent
            spacing: 5

            SymbolImage {
                id: symbolImage
                visible: control.symbol !== ""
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
                width: Math.min(implicitWidth, control.availableWidth
                                - (symbolImage.visible ? symbolImage.width + label.spacing : 0))
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
