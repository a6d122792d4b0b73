import QtQuick

// The application's icon as a square of `size`. The artwork carries its own rounded corners
// (radius 0.224 × size), so nothing behind the square shows through them.
Image {
    property real size: 64

    width: size
    height: size
    source: Qt.resolvedUrl("icons/pennyloft.svg")
    sourceSize: Qt.size(size * Screen.devicePixelRatio, size * Screen.devicePixelRatio)
    fillMode: Image.Stretch
    smooth: true
    mipmap: true
    Accessible.ignored: true
}
