import QtQuick
import Pennyloft.Design

// A translucent rounded surface that the panel's content sits on: a tinted, slightly see-through sheet
// with a hairline edge and a soft sheen at the top, under an optional flat veil.
Item {
    id: root

    property real cornerRadius: 16
    // A flat colour laid over the whole sheet, sheen and edge included.
    property color veil: "transparent"
    property real veilOpacity: 0
    default property alias content: contentSlot.data

    readonly property color glass: Appearance.dark ? Qt.rgba(0.17, 0.17, 0.18, 0.78)
                                                   : Qt.rgba(0.97, 0.97, 0.98, 0.8)
    readonly property color edge: Appearance.dark ? Qt.rgba(1, 1, 1, 0.14) : Qt.rgba(0, 0, 0, 0.1)
    readonly property real sheen: Appearance.dark ? 0.06 : 0.35

    // The veil is folded into the layers under it rather than drawn over them: the composite is the same,
    // but a software-drawn frame blends one full-size fill where the veil would add a second.
    readonly property real veiled: veilOpacity * veil.a
    // The veil over `c` where nothing is under `c`, as the sheet and its edge are drawn.
    function veiledAlone(c) {
        const a = veiled + (1 - veiled) * c.a
        return Qt.rgba((veiled * veil.r + (1 - veiled) * c.a * c.r) / a,
                       (veiled * veil.g + (1 - veiled) * c.a * c.g) / a,
                       (veiled * veil.b + (1 - veiled) * c.a * c.b) / a, a)
    }
    // A colour drawn over the veiled sheet that gives what it gave drawn under the veil.
    function veiledOnSheet(c) {
        return Qt.rgba(veiled * veil.r + (1 - veiled) * c.r, veiled * veil.g + (1 - veiled) * c.g,
                       veiled * veil.b + (1 - veiled) * c.b, c.a)
    }

    Rectangle {
        objectName: "surface"
        anchors.fill: parent
        radius: root.cornerRadius
        color: root.veiledAlone(root.glass)
        border.width: 1
        border.color: root.veiledAlone(root.edge)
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
            GradientStop { position: 0; color: root.veiledOnSheet(Qt.rgba(1, 1, 1, root.sheen)) }
            GradientStop { position: 1; color: root.veiledOnSheet(Qt.rgba(1, 1, 1, 0)) }
        }
    }
    Item {
        id: contentSlot
        anchors.fill: parent
    }
}
