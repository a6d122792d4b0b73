import QtQuick
import Pennyloft.Design
import Pennyloft.Tracker

// The panel's content: the calendar, or one of the screens it leads to sliding in over it from the trailing
// edge. Escape leaves a screen (and on the calendar hides the panel); the arrow keys move the selected day.
// Each route's screen is one file of a screen module, named below.
Item {
    id: root

    required property ExpenseStore store
    required property PreferencesStore preferences
    readonly property ExpenseTracker tracker: tracker
    readonly property bool onCalendar: tracker.routeName === "calendar"
    // While a screen slides in or out, the calendar and the screen are each drawn into a picture and only the
    // pictures move and fade: a frame blends two images instead of drawing every item of both pages. Both
    // animations start together and run as long, so the calendar's fade tells.
    readonly property bool sliding: calendarRoute.opacity > 0 && calendarRoute.opacity < 1

    ExpenseTracker {
        id: tracker
        store: root.store
        preferences: root.preferences
    }

    // The screens' tooltips: in the app's colours, and clear of the screens' headers.
    ToolTipAppearance {}

    Shortcut {
        sequence: "Escape"
        // An open hint, or a chooser open on the screen shown, takes Escape for itself.
        enabled: !tracker.monthSummary.showCurrencyHint && !(screen.item && screen.item.holdsEscape === true)
        onActivated: tracker.escape()
    }
    Shortcut {
        sequence: "Left"
        enabled: root.arrowsMoveDay
        onActivated: tracker.arrowKey(Qt.Key_Left)
    }
    Shortcut {
        sequence: "Right"
        enabled: root.arrowsMoveDay
        onActivated: tracker.arrowKey(Qt.Key_Right)
    }
    Shortcut {
        sequence: "Up"
        enabled: root.arrowsMoveDay
        onActivated: tracker.arrowKey(Qt.Key_Up)
    }
    Shortcut {
        sequence: "Down"
        enabled: root.arrowsMoveDay
        onActivated: tracker.arrowKey(Qt.Key_Down)
    }

    // The arrows move the day while the keyboard is on the calendar itself or on the day, not while it is on
    // a control with a meaning of its own (a header or footer button, a menu, a field).
    readonly property bool arrowsMoveDay: onCalendar && (!Window.activeFocusItem
                                                         || Window.activeFocusItem === Window.contentItem
                                                         || Window.activeFocusItem === root
                                                         || Window.activeFocusItem === calendarRoute
                                                         || calendarRoute.daySection.current.holdsDay(Window.activeFocusItem))

    // The keyboard comes back to the calendar from a screen where it left it: the control it was on, else the
    // selected day (as after a start that opened the panel straight on a screen).
    property Item calendarFocus: null
    property bool leftCalendar: false
    Connections {
        target: root.Window.window
        function onActiveFocusItemChanged() {
            const item = root.Window.activeFocusItem
            if (root.onCalendar && item && root.contains(calendarRoute, item))
                root.calendarFocus = item
        }
    }
    onOnCalendarChanged: {
        if (onCalendar)
            Qt.callLater(restoreCalendarFocus)
        else
            leftCalendar = true
    }
    function restoreCalendarFocus() {
        if (!onCalendar || (Window.activeFocusItem && contains(calendarRoute, Window.activeFocusItem)))
            return
        if (calendarFocus && calendarFocus.visible && calendarFocus.enabled && contains(calendarRoute, calendarFocus))
            calendarFocus.forceActiveFocus(Qt.TabFocusReason)
        else if (leftCalendar)
            calendarRoute.daySection.current.takeFocus()
    }
    function contains(ancestor, item) {
        for (let parent = item; parent; parent = parent.parent) {
            if (parent === ancestor)
                return true
        }
        return false
    }

    CalendarRouteView {
        id: calendarRoute
        objectName: "calendarRoute"
        width: root.width
        height: root.height
        tracker: tracker
        enabled: root.onCalendar
        opacity: root.onCalendar ? 1 : 0
        // Shown as soon as it is the route, so that the keyboard can come back to it before it has faded in.
        visible: opacity > 0 || root.onCalendar

        Behavior on opacity {
            NumberAnimation { duration: 250; easing.type: Easing.OutCubic }
        }
    }

    // Every other route, built anew each time it is entered and kept while it slides away.
    Item {
        id: screen
        objectName: "routeScreen"

        property string loadedRoute: ""
        // The route's screen, shown or sliding away.
        readonly property Item item: loadedRoute === "editor" ? editorLoader.item : routeLoader.item

        width: root.width
        height: root.height
        x: root.onCalendar ? width : 0
        opacity: root.onCalendar ? 0 : 1
        visible: loadedRoute !== ""
        // A screen sliding away keeps neither the keyboard nor the pointer.
        enabled: !root.onCalendar

        Behavior on x {
            NumberAnimation { duration: 250; easing.type: Easing.OutCubic }
        }
        Behavior on opacity {
            NumberAnimation { duration: 250; easing.type: Easing.OutCubic }
        }
        onOpacityChanged: if (opacity === 0 && root.onCalendar) loadedRoute = ""

        Connections {
            target: tracker
            function onRouteChanged() {
                if (!root.onCalendar)
                    screen.loadedRoute = tracker.routeName
                else if (screen.opacity === 0)
                    // Left before it had begun to show: no fade will end for it.
                    screen.loadedRoute = ""
            }
        }

        // A screen's file is read the first time its route is entered, not with the panel.
        onLoadedRouteChanged: {
            if (loadedRoute === "editor") {
                routeLoader.source = ""
                editorLoader.take()
            } else {
                editorLoader.letGo()
                if (loadedRoute === "")
                    routeLoader.source = ""
                else
                    routeLoader.setSource(root.screens[loadedRoute], loadedRoute === "search"
                                          ? { search: tracker.searchRoute } : { tracker: root.tracker })
            }
        }

        Loader {
            id: routeLoader
            objectName: "routeLoader"
            anchors.fill: parent
            visible: screen.loadedRoute !== "editor"
        }

        // The editor, the screen entered most, is made while the panel is idle, before it is asked for, so that
        // a transaction opens at once. Each opening takes the one made ahead and lets it go once left, as any
        // screen; the next is made once the panel is idle again. Nothing is kept while the panel is hidden.
        Loader {
            id: editorLoader
            objectName: "editorLoader"
            anchors.fill: parent
            visible: screen.loadedRoute === "editor"
            asynchronous: true

            readonly property bool panelShown: root.Window.window !== null && root.Window.window.visible
            property bool used: false

            // Made a piece at a time between frames, once the panel has drawn itself.
            function makeAhead() {
                if (!panelShown || used || source.toString() !== "")
                    return
                asynchronous = true
                setSource(root.screens.editor, { tracker: root.tracker })
            }
            // Whatever is left of its making is done at once.
            function take() {
                used = true
                asynchronous = false
                if (source.toString() === "")
                    setSource(root.screens.editor, { tracker: root.tracker })
            }
            function letGo() {
                if (!used)
                    return
                used = false
                source = ""
                makeLater.restart()
            }

            onPanelShownChanged: {
                if (panelShown) {
                    afterFirstFrame.enabled = true
                } else {
                    afterFirstFrame.enabled = false
                    makeLater.stop()
                    if (!used)
                        source = ""
                }
            }
            Component.onCompleted: afterFirstFrame.enabled = panelShown
            // The panel's own first frame comes first.
            Connections {
                id: afterFirstFrame
                target: root.Window.window
                enabled: false
                function onFrameSwapped() {
                    afterFirstFrame.enabled = false
                    makeLater.restart()
                }
            }
            Timer {
                id: makeLater
                interval: 500
                onTriggered: editorLoader.makeAhead()
            }
        }
    }

    SlidePicture {
        page: calendarRoute
        active: root.sliding
    }
    SlidePicture {
        page: screen
        active: root.sliding
    }

    readonly property var screens: ({
        search: "qrc:/qt/qml/Pennyloft/Tracker/SearchRouteView.qml",
        editor: "qrc:/qt/qml/Pennyloft/Editor/TransactionEditorView.qml",
        manage: "qrc:/qt/qml/Pennyloft/Manage/ManageView.qml",
        budgets: "qrc:/qt/qml/Pennyloft/Insights/BudgetsView.qml",
        reports: "qrc:/qt/qml/Pennyloft/Insights/ReportsView.qml",
        dashboard: "qrc:/qt/qml/Pennyloft/Insights/DashboardView.qml"
    })
}
