import QtQml
import QtQuick

// Space on a closed menu button opens its menu, but what is typed on the button picks nothing: letters go
// nowhere, and a Space among them (a name typed into the wrong place) opens nothing either, so the next
// Space cannot choose from a menu nobody meant to open. Its button hands it every key first.
QtObject {
    signal openRequested()

    property bool typing: false

    function printable(text) {
        return text.length > 0 && text.charCodeAt(0) > 0x20 && text.charCodeAt(0) !== 0x7f
    }

    function press(event) {
        if (event.key === Qt.Key_Space) {
            event.accepted = true
            // Only the one Space among typed letters: a second in a row is meant, and opens the menu.
            if (!typing)
                openRequested()
            typing = false
        } else if (printable(event.text) && !(event.modifiers & (Qt.ControlModifier | Qt.AltModifier))) {
            event.accepted = true
            typing = true
        } else {
            typing = false
        }
    }
}
