import QtQuick
import Pennyloft.Design
import Pennyloft.Tracker

// Each newly selected day's section slides in from the side the selection travelled to, while the previous
// day's slides out to the other side, both fading. Two pages take turns, so an arrow key builds only the new
// day's rows, never a whole page.
Item {
    id: root

    required property ExpenseTracker tracker
    property bool fromTrailing: true
    // The page of the selected day; the other one is leaving or hidden.
    property DaySectionView current: first
    readonly property DaySectionView leaving: current === first ? second : first
    // 0 as a slide starts, 1 once it has settled.
    property real progress: 1

    clip: true
    Component.onCompleted: first.section = tracker.daySection

    // Whole pixels: a picture placed between pixels would be resampled on every frame.
    readonly property real enteringX: Math.round((fromTrailing ? 1 : -1) * width * (1 - progress))
    readonly property real leavingX: Math.round((fromTrailing ? -1 : 1) * width * progress)

    // As a slide starts, each page is drawn once into a picture made for that slide, and only the pictures
    // move: a frame moves two images instead of every row. Once settled the day's page shows itself again,
    // live. Only that page takes the pointer and the keyboard. Which page is the day's is read from
    // `current`, not `enabled`: both are disabled while a screen slides over the calendar, which keeps
    // its day.
    property bool sliding: false

    DaySectionView {
        id: first
        objectName: "firstDayPage"
        width: root.width
        height: root.height
        x: root.current === first ? root.enteringX : root.leavingX
        opacity: root.current === first ? root.progress : 1 - root.progress
        enabled: root.current === first
        visible: root.current === first || root.sliding
    }
    DaySectionView {
        id: second
        objectName: "secondDayPage"
        width: root.width
        height: root.height
        x: root.current === second ? root.enteringX : root.leavingX
        opacity: root.current === second ? root.progress : 1 - root.progress
        enabled: root.current === second
        visible: root.current === second || root.sliding
    }
    SlidePicture {
        page: first
        active: root.sliding
    }
    SlidePicture {
        page: second
        active: root.sliding
    }

    NumberAnimation {
        id: slide
        target: root
        property: "progress"
        from: 0
        to: 1
        // The day's spring (response 0.18 s, damping 0.85) is within 2 px of rest after 150 ms; so is this curve,
        // which then stops instead of drawing frames that move less than a pixel.
        duration: 180
        easing.type: Easing.OutCubic
        // The page that left lets go of its day, which the tracker deletes a little later.
        onFinished: {
            root.sliding = false
            root.leaving.section = null
        }
    }

    Connections {
        target: root.tracker
        function onDaySectionChanged() {
            slide.stop()
            // The keyboard was on the day that leaves: it goes on to the day that comes.
            const hadFocus = root.current.activeFocus
            root.fromTrailing = root.tracker.calendarRoute.selectionArrivesFromTrailing
            const entering = root.leaving
            entering.section = root.tracker.daySection
            root.current = entering
            if (hadFocus)
                entering.takeFocus()
            root.progress = 0
            // Pictures of an earlier slide would show the pages as they were then.
            root.sliding = false
            root.sliding = true
            slide.start()
        }
    }
}
