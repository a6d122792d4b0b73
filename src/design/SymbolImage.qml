import QtQuick
import Pennyloft.Design

// A symbol by name at the size of text of `size` logical pixels, drawn from the embedded icon font.
Text {
    property string name: "tag"
    property real size: 12

    text: Symbols.glyph(name)
    textFormat: Text.PlainText
    font.family: Symbols.fontFamily
    // The icon font's glyphs fill only 20/24 of their em square; this makes a symbol about as tall as
    // the text it stands beside.
    font.pixelSize: Math.round(size * 1.2)
    color: SystemColors.primary
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    Accessible.ignored: true
}
