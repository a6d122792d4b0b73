import QtQuick

// Onboarding's three text styles: "title", "subtitle" and "note".
Text {
    property string role: "subtitle"

    textFormat: Text.PlainText
    color: role === "title" ? "white"
           : role === "subtitle" ? Qt.rgba(1, 1, 1, 0.66) : Qt.rgba(1, 1, 1, 0.42)
    font.pixelSize: role === "title" ? 25 : role === "subtitle" ? 14 : 12
    font.weight: role === "title" ? Font.DemiBold : Font.Normal
    wrapMode: role === "title" ? Text.NoWrap : Text.Wrap
    lineHeightMode: Text.FixedHeight
    lineHeight: role === "subtitle" ? Math.ceil(fontInfo.pixelSize * 1.2) + 3 : Math.ceil(fontInfo.pixelSize * 1.25)
}
