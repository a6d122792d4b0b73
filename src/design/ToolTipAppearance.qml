import QtQuick
import QtQuick.Controls.Basic
import Pennyloft.Design

// Tooltips take the desktop theme's colours, light whatever the app's appearance: this gives a tooltip the
// app's instead. Without a target it styles the one instance that the attached ToolTip properties share.
Item {
    id: root

    property QtObject target: ToolTip.toolTip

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
