import QtQuick
import Pennyloft.Design

// The keys every window of the app answers: Ctrl+, for Settings and Ctrl+0 for the panel.
Item {
    Shortcut {
        sequence: "Ctrl+,"
        onActivated: WindowCommands.openSettings()
    }
    Shortcut {
        sequence: "Ctrl+0"
        onActivated: WindowCommands.showPanel()
    }
}
