import QtQuick

// A symbol by name, drawn from the embedded icon font at `size` logical pixels.
Text {
    property string name: "tag"
    property real size: 12

    text: Symbols.glyph(name)
    textFormat: Text.PlainText
    font.family: Symbols.fontFamily
    font.pixelSize: size
    color: SystemColors.primary
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    Accessible.ignored: true
}
