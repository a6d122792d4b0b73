import QtQuick
import QtQuick.Controls.Basic
import Pennyloft.Design

// A text field of the editor. Return in it runs its own action only: the key goes no further, so it never
// also triggers the form's default action.
TextField {
    color: SystemColors.primary
    placeholderTextColor: SystemColors.tertiary
    selectionColor: Tokens.textSelection
    selectedTextColor: "white"
    Keys.priority: Keys.AfterItem
    Keys.onReturnPressed: event => event.accepted = true
    Keys.onEnterPressed: event => event.accepted = true
}
