import QtQuick

// A card's rounded shape: its fill takes the corners of `cornerRadius`, and what it holds is kept within
// its bounds.
Rectangle {
    property real cornerRadius: 12

    radius: cornerRadius
    color: "transparent"
    clip: true
}
