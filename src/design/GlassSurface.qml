import QtQuick
import Pennyloft.Design

// A translucent rounded surface that the panel's content sits on: a tinted, slightly see-through sheet
// with a hairline edge and a soft sheen at the top.
Item {
    id: root

    property real cornerRadius: 16
    default property alias content: contentSlot.data

    Rectangle {
        objectName: "surface"
        anchors.fill: parent
        radius: root.cornerRadius
        color: Appearance.dark ? Qt.rgba(0.17, 0.17, 0.18, 0.78) : Qt.rgba(0.97, 0.97, 0.98, 0.8)
        border.width: 1
        border.color: Appearance.dark ? Qt.rgba(1, 1, 1, 0.14) : Qt.rgba(0, 0, 0, 0.1)
    }
    // Only as tall as the sheen is visible: below it the gradient is clear, and a software-drawn frame
    // would still blend every clear pixel of whatever changes there, such as a sliding day.
    Rectangle {
        x: 1
        y: 1
        width: parent.width - 2
        height: Math.round((parent.height - 2) * 0.35)
        radius: root.cornerRadius - 1
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(1, 1, 1, Appearance.dark ? 0.06 : 0.35) }
            GradientStop { position: 1; color: Qt.rgba(1, 1, 1, 0) }
        }
    }
    Item {
        id: contentSlot
        anchors.fill: parent
    }
}
