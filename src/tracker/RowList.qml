import QtQuick
import QtQuick.Controls.Basic

// A list of transaction rows that is one Tab stop while it has rows: the keyboard lands on its current row
// (the first, the first time), and the rows walk on from there with Tab and Shift+Tab. An empty list is no
// stop: the keyboard would sit on nothing, unringed, and every key would go nowhere.
ListView {
    id: list

    activeFocusOnTab: count > 0
    clip: true
    spacing: 2
    leftMargin: 2
    rightMargin: 2
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    onActiveFocusChanged: if (activeFocus) focusCurrentRow()
    // The rows may come after the focus did, and a deleted row hands it to the one that takes its place.
    onCountChanged: if (activeFocus && !(currentItem && currentItem.activeFocus)) focusCurrentRow()
    onCurrentItemChanged: if (activeFocus && currentItem && !currentItem.activeFocus) focusCurrentRow()

    // Gives the keyboard to the current row, also when the list kept the focus of a row that went.
    function takeFocus() {
        forceActiveFocus(Qt.TabFocusReason)
        focusCurrentRow()
    }

    function focusCurrentRow() {
        if (currentIndex < 0 || currentIndex >= count)
            currentIndex = Math.min(Math.max(currentIndex, 0), count - 1)
        if (currentItem) {
            positionViewAtIndex(currentIndex, ListView.Contain)
            currentItem.forceActiveFocus(Qt.TabFocusReason)
        }
    }
}
