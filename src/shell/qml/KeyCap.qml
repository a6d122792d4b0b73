import QtQuick

// One key of a shortcut: its printed symbol on a keycap, and its name under it.
Column {
    id: keyCap

    property string glyph
    property string word

    spacing: 5

    Item {
        width: 42
        height: 38
        anchors.horizontalCenter: parent.horizontalCenter

        SoftShadow {
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0.35)
            blur: 2
            cornerRadius: 9
            offsetY: 2
        }
        Rectangle {
            anchors.fill: parent
            radius: 9
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.16)
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.rgba(1, 1, 1, 0.13) }
                GradientStop { position: 1; color: Qt.rgba(1, 1, 1, 0.04) }
            }
        }
        Text {
            anchors.centerIn: parent
            text: keyCap.glyph
            textFormat: Text.PlainText
            font.pixelSize: 15
            font.weight: Font.Medium
            color: "white"
        }
    }
    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        text: keyCap.word
        textFormat: Text.PlainText
        font.pixelSize: 11 // 10.5 in whole pixels
        font.weight: Font.Medium
        color: Qt.rgba(1, 1, 1, 0.45)
    }
}
