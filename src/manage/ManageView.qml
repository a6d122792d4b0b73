import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Manage

// The "Accounts & Categories" screen: its header with Back, and one scrolling page of sections in this
// order: accounts, people, recurring rules, budgets, categories, then the data block.
FocusScope {
    id: root

    // The tracker whose management route shows the screen.
    required property QtObject tracker
    readonly property ManagementScreen screen: screen
    // An open menu, a form that edits a row, the rule form or the clear/erase card closes with Escape before
    // the screen does.
    readonly property bool holdsEscape: accounts.menuOpen || people.menuOpen || rules.menuOpen
                                        || (budgets.item?.menuOpen ?? false) || (categories.item?.menuOpen ?? false)
                                        || cardOpen || editing || (budgets.item?.newRowOpen ?? false)
    readonly property bool cardOpen: screen.data.pending !== "none"
    readonly property bool editing: screen.editingAccountKey !== 0 || rules.formOpen
                                    || (budgets.item?.cardOpen ?? false)

    // Keys reach the screen as soon as it shows, on Back with its ring: Tab walks the fields from there,
    // and the page keys scroll it. Entered to add an account, it opens in the new account's name.
    Component.onCompleted: {
        if (root.tracker.manageOpensOnNewAccount)
            accounts.focusNewAccount()
        else
            header.focusBack()
        root.focusFrom = root.Window.activeFocusItem
    }
    Keys.onPressed: event => {
        const page = scroller.height - 40
        if (event.key === Qt.Key_PageDown)
            root.scrollTo(root.keepingFocus(scroller.contentY + page))
        else if (event.key === Qt.Key_PageUp)
            root.scrollTo(root.keepingFocus(scroller.contentY - page))
        else if (event.key === Qt.Key_Home)
            root.scrollTo(root.keepingFocus(0))
        else if (event.key === Qt.Key_End)
            root.scrollTo(root.keepingFocus(Infinity))
        else if (event.key === Qt.Key_Escape && root.cardOpen)
            root.screen.data.cancel()
        else if (event.key === Qt.Key_Escape && root.editing)
            root.closeEditing()
        else if (event.key === Qt.Key_Escape && budgets.item?.newRowOpen)
            budgets.item.closeNewRow()
        else
            return
        event.accepted = true
    }

    function closeEditing() {
        if (root.screen.editingAccountKey !== 0)
            root.screen.cancelEditing()
        if (budgets.item?.cardOpen)
            budgets.item.closeCard()
        if (rules.formOpen)
            rules.closeForm()
    }

    // A page key scrolls no further than keeps the focused control of the page in sight: from Back it goes
    // all the way, from a control on the page only until that control reaches the view's edge.
    function keepingFocus(y) {
        const item = root.Window.activeFocusItem
        if (!item || !root.isOnPage(item))
            return y
        const top = item.mapToItem(scroller.contentItem, 0, 0).y - 8
        const bottom = top + item.height + 16
        return Math.max(bottom - scroller.height, Math.min(y, top))
    }

    function scrollTo(y) {
        scrollAnimation.stop()
        if (!root.sectionsBuilt) {
            // The sections come first, with the rows near what the page shows, laid out as if they had been
            // there all along; the page then goes where it was sent, its end where it is with every section.
            root.buildSections()
            sectionsLaidOut.scrollTarget = y
            sectionsLaidOut.frames = 2
            return
        }
        scroller.contentY = Math.max(0, Math.min(y, scroller.contentHeight - scroller.height))
    }
    Connections {
        id: sectionsLaidOut
        property real scrollTarget: -1
        property int frames: 0
        target: root.Window.window
        enabled: frames > 0
        function onFrameSwapped() {
            if (--sectionsLaidOut.frames === 0)
                root.scrollTo(sectionsLaidOut.scrollTarget)
        }
    }

    // When the focused control goes (a deleted row, a form that closed), the focus falls back to the screen:
    // it then goes on to the control that came after the one that went, else the one before, else Back.
    property Item focusFrom: null
    property Item focusNext: null
    property Item focusBefore: null
    Connections {
        target: root.Window.window
        function onActiveFocusItemChanged() {
            const item = root.Window.activeFocusItem
            const from = root.focusFrom
            root.focusFrom = item
            // The keyboard leaves Back, where the screen opened, or another of its controls: the sections are
            // built, and a Tab or Shift+Tab that passed them by goes where it would have gone with them.
            if (!root.sectionsBuilt && from && root.holds(from)) {
                const forward = from.nextItemInFocusChain(true)
                const backward = from.nextItemInFocusChain(false)
                root.buildSections()
                const meant = item === forward ? from.nextItemInFocusChain(true)
                            : item === backward ? from.nextItemInFocusChain(false) : item
                // Once the focus has settled: it is still being given to the scopes around the item.
                if (meant !== item) {
                    Qt.callLater(root.passFocus, item, meant,
                                 item === forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
                    return
                }
            }
            if (item === root || item === budgets || item === categories || item === dataBlock) {
                // A section's loader is a focus scope too: the focus that falls back to it goes on likewise,
                // without bringing the whole section into view.
                Qt.callLater(root.refocus, item)
            } else if (item && root.isOnPage(item)) {
                root.focusNext = item.nextItemInFocusChain(true)
                root.focusBefore = item.nextItemInFocusChain(false)
            }
        }
    }
    function passFocus(from, to, reason) {
        if (root.Window.activeFocusItem === from && to)
            to.forceActiveFocus(reason)
    }
    function refocus(scope) {
        if (root.Window.activeFocusItem !== scope)
            return
        for (const item of [focusNext, focusBefore]) {
            if (item && item.visible && item.enabled && root.isOnPage(item)) {
                item.forceActiveFocus(Qt.TabFocusReason)
                return
            }
        }
        if (focusNext || focusBefore)
            header.focusBack()
    }

    // What takes the keyboard, and what a key makes appear, comes wholly into view between the header and the
    // panel's footer; not while the page glides to the data block's card.
    InView {
        id: inView
        page: scroller
        enabled: !scrollAnimation.running
    }

    // The sections below what the page first shows are built as they come near it, like the rows, and all
    // of them once the page first moves or the keyboard leaves Back: a screen opened for its accounts, people
    // and rules builds no budget, category or data control, and from then on the page is laid out whole.
    readonly property bool sectionsBuilt: budgets.active && categories.active && dataBlock.active
    function buildSections() {
        budgets.active = true
        categories.active = true
        dataBlock.active = true
    }
    Connections {
        target: scroller
        enabled: !root.sectionsBuilt
        function onContentYChanged() { root.buildSections() }
    }

    function holds(item) {
        for (let parent = item; parent; parent = parent.parent) {
            if (parent === root)
                return true
        }
        return false
    }

    function isOnPage(item) {
        for (let parent = item.parent; parent; parent = parent.parent) {
            if (parent === page)
                return true
        }
        return false
    }

    Connections {
        target: screen
        // The card's bottom edge comes to the bottom of the visible page.
        function onScrollToConfirmation() {
            const card = dataBlock.item?.confirmationCard
            if (!card?.visible)
                return
            const bottom = card.mapToItem(page, 0, card.height).y + page.y + 12
            const target = Math.max(0, Math.min(bottom - scroller.height, scroller.contentHeight - scroller.height))
            scrollAnimation.to = target
            scrollAnimation.restart()
        }
    }

    ManagementScreen {
        id: screen
        tracker: root.tracker
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ScreenHeader {
            id: header
            objectName: "manageHeader"
            title: screen.title
            scrolled: scroller.contentY > 0
            onClose: screen.close()
            Layout.fillWidth: true
        }

        Flickable {
            id: scroller
            objectName: "manageScroll"
            clip: true
            contentWidth: width
            contentHeight: page.implicitHeight + 24
            boundsBehavior: Flickable.StopAtBounds
            Layout.fillWidth: true
            Layout.fillHeight: true
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AlwaysOn
            }

            // About the spring's 0.25 s, without overshooting past the page's end.
            NumberAnimation on contentY {
                id: scrollAnimation
                running: false
                duration: 250
                easing.type: Easing.OutCubic
            }

            ColumnLayout {
                id: page
                x: 16
                y: 12
                width: scroller.width - 32
                spacing: 0

                AccountsSection {
                    id: accounts
                    objectName: "accountsSection"
                    screen: root.screen
                    Layout.fillWidth: true
                }
                PeopleSection {
                    id: people
                    objectName: "peopleSection"
                    screen: root.screen
                    Layout.topMargin: 20
                    Layout.fillWidth: true
                }
                RulesSection {
                    id: rules
                    objectName: "rulesSection"
                    screen: root.screen
                    Layout.topMargin: 20
                    Layout.fillWidth: true
                }
                LazyRow {
                    id: budgets
                    placeholderHeight: 200
                    Layout.topMargin: 20
                    Layout.fillWidth: true
                    sourceComponent: BudgetsSection {
                        objectName: "budgetsSection"
                        screen: root.screen
                    }
                }
                LazyRow {
                    id: categories
                    placeholderHeight: 400
                    Layout.topMargin: 20
                    Layout.fillWidth: true
                    sourceComponent: CategoriesSection {
                        objectName: "categoriesSection"
                        screen: root.screen
                    }
                }
                LazyRow {
                    id: dataBlock
                    placeholderHeight: 160
                    Layout.topMargin: 20
                    Layout.fillWidth: true
                    sourceComponent: DataSection {
                        objectName: "dataSection"
                        screen: root.screen
                        // The outcome of an action comes into view once it is laid out.
                        onOutcomeShown: item => inView.reveal(item)
                    }
                }
            }
        }
    }
}
