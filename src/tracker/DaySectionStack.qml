import QtQuick
import QtQuick.Controls.Basic
import Pennyloft.Tracker

// Each newly selected day's section slides in from the side the selection travelled to, while the previous
// day's slides out to the other side.
StackView {
    id: root

    required property ExpenseTracker tracker
    property bool fromTrailing: true

    clip: true
    Component.onCompleted: push(page, { section: tracker.daySection }, StackView.Immediate)

    Component {
        id: page
        DaySectionView {}
    }

    Connections {
        target: root.tracker
        function onDaySectionChanged() {
            root.fromTrailing = root.tracker.calendarRoute.selectionArrivesFromTrailing
            root.replace(null, page, { section: root.tracker.daySection }, StackView.ReplaceTransition)
        }
    }

    replaceEnter: Transition {
        ParallelAnimation {
            NumberAnimation { property: "x"; from: root.fromTrailing ? root.width : -root.width; to: 0; duration: 220; easing.type: Easing.OutCubic }
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 220; easing.type: Easing.OutCubic }
        }
    }
    replaceExit: Transition {
        ParallelAnimation {
            NumberAnimation { property: "x"; from: 0; to: root.fromTrailing ? -root.width : root.width; duration: 220; easing.type: Easing.OutCubic }
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 220; easing.type: Easing.OutCubic }
        }
    }
}
