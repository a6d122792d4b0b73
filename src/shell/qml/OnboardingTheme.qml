pragma Singleton
import QtQuick

// Onboarding's own two colours; the window is dark whatever the app's appearance.
QtObject {
    readonly property color amber: Qt.rgba(247 / 255, 164 / 255, 24 / 255, 1)
    readonly property color graphite: Qt.rgba(13 / 255, 15 / 255, 20 / 255, 1)
    // The dark appearance's system green and blue.
    readonly property color green: "#32D74B"
    readonly property color blue: "#0A84FF"
}
