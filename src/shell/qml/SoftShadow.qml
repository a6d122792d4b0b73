import QtQuick

// A blurred shadow under a rounded shape, drawn as rings of fading rounded rectangles (Qt 6.4 has no
// blur effect of its own). Put it behind the item it shades, filling the same area.
Item {
    id: shadow

    property color color: Qt.rgba(0, 0, 0, 0.35)
    property real blur: 8
    property real cornerRadius: 0
    property real offsetY: 0

    readonly property int rings: 6

    Repeater {
        model: shadow.rings

        Rectangle {
            required property int index
            readonly property real spread: shadow.blur * (index + 1) / shadow.rings

            x: -spread
            y: -spread + shadow.offsetY
            width: shadow.width + 2 * spread
            height: shadow.height + 2 * spread
            radius: shadow.cornerRadius + spread
            color: Qt.rgba(shadow.color.r, shadow.color.g, shadow.color.b,
                           shadow.color.a * 1.6 / shadow.rings * (1 - index / shadow.rings))
        }
    }
}
