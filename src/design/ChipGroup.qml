import QtQml
import QtQuick

// A row of exclusive chips that is one Tab stop, as a radio group is: Tab reaches its chosen chip (else its
// first), the arrow keys, Home and End move between its chips, and Space or Return chooses. Each chip of the
// group names it as its `group`; a chip of the row that names no group (a "New" chip) stays a Tab stop of its
// own.
QtObject {
    id: group

    // The item that holds the chips, in the order they are laid out.
    property Item row: null
    // The chip Tab reaches.
    property Item stop: null
    // Whether the arrow keys choose the chip they move to, as in a set of radio buttons (each chip's
    // `clicked()` chooses it); else Space or Return chooses.
    property bool choosesOnMove: false
    // Return on the chosen chip, which leaves nothing to choose: the form's own Return.
    signal accepted()

    function chips() {
        const found = []
        if (row) {
            for (let i = 0; i < row.children.length; ++i) {
                const child = row.children[i]
                if (child.group === group && child.visible)
                    found.push(child)
            }
        }
        return found
    }

    // Tab reaches the chip that has the keyboard, else the chosen one, else the first; `leaving` is a chip
    // on its way out.
    function settle(leaving) {
        const all = chips().filter(chip => chip !== leaving)
        stop = all.find(chip => chip.activeFocus) ?? all.find(chip => chip.isSelected) ?? all[0] ?? null
    }

    // Moves the keyboard from `chip` by `step` chips, stopping at the ends (an infinite step goes to one).
    function move(chip, step) {
        const all = chips()
        const from = all.indexOf(chip)
        if (from < 0)
            return
        const to = Math.max(0, Math.min(all.length - 1, from + step))
        if (to === from)
            return
        all[to].forceActiveFocus(Qt.TabFocusReason)
        if (choosesOnMove)
            all[to].clicked()
    }

    // The keys of the group on one of its chips: the arrows, Home and End.
    function pressKey(chip, event) {
        if (event.key === Qt.Key_Left || event.key === Qt.Key_Up)
            move(chip, -1)
        else if (event.key === Qt.Key_Right || event.key === Qt.Key_Down)
            move(chip, 1)
        else if (event.key === Qt.Key_Home)
            move(chip, -Infinity)
        else if (event.key === Qt.Key_End)
            move(chip, Infinity)
        else
            return
        event.accepted = true
    }
}
