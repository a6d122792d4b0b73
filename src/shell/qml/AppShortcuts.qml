import QtQuick
import Pennyloft.Shell

// The keys every window of the app answers: Ctrl+, for Settings and Ctrl+0 for the panel.
Item {
    id: shortcuts

    required property AppState appState

    Shortcut {
        sequence: "Ctrl+,"
        onActivated: shortcuts.appState.openSettings()
    }
    Shortcut {
        sequence: "Ctrl+0"
        onActivated: shortcuts.appState.showPrimarySurface()
    }
}
