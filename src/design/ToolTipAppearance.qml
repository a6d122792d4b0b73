import QtQuick
import QtQuick.Controls.Basic
import Pennyloft.Design

// Tooltips take the desktop theme's colours, light whatever the app's appearance: this gives a tooltip the
// app's instead. Without a target it styles the one instance that the attached ToolTip properties share.
// A tooltip never covers a screen's header: it keeps below the top of the scrolling page its item is on, and
// shows under the item where there is no room above it.
Item {
    id: root

    property QtObject target: ToolTip.toolTip
    // The style's own distance from the window's edges.
    readonly property real edgeMargin: 6

    function keepOffHeader() {
        if (!target)
            return
        let top = root.edgeMargin
        for (let item = target.parent; item; item = item.parent) {
            if (item instanceof Flickable)
                top = Math.max(top, item.mapToItem(null, 0, 0).y)
        }
        target.topMargin = top
    }
    Connections {
        target: root.target
        function onAboutToShow() { root.keepOffHeader() }
        function onParentChanged() { root.keepOffHeader() }
    }

    function apply() {
        if (!target)
            return
        target.palette.toolTipBase = SystemColors.toolTipBackground
        target.palette.toolTipText = SystemColors.primary
        target.palette.dark = Tokens.borderChip
    }

    onTargetChanged: apply()
    Component.onCompleted: apply()
    Connections {
        target: Appearance
        function onDarkChanged() { root.apply() }
    }
}
