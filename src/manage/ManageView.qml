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
                                        || budgets.menuOpen || categories.menuOpen || cardOpen || editing
                                        || budgets.newRowOpen
    readonly property bool cardOpen: dataBlock.block.pending !== "none"
    readonly property bool editing: screen.editingAccountKey !== 0 || rules.formOpen || budgets.cardOpen

    // Keys reach the screen as soon as it shows, on Back with its ring: Tab walks the fields from there,
    // and the page keys scroll it.
    Component.onCompleted: header.focusBack()
    Keys.onPressed: event => {
        const page = scroller.height - 40
        if (event.key === Qt.Key_PageDown)
            root.scrollTo(scroller.contentY + page)
        else if (event.key === Qt.Key_PageUp)
            root.scrollTo(scroller.contentY - page)
        else if (event.key === Qt.Key_Home)
            root.scrollTo(0)
        else if (event.key === Qt.Key_End)
            root.scrollTo(scroller.contentHeight)
        else if (event.key === Qt.Key_Escape && root.cardOpen)
            dataBlock.block.cancel()
        else if (event.key === Qt.Key_Escape && root.editing)
            root.closeEditing()
        else if (event.key === Qt.Key_Escape && budgets.newRowOpen)
            budgets.closeNewRow()
        else
            return
        event.accepted = true
    }

    function closeEditing() {
        if (root.screen.editingAccountKey !== 0)
            root.screen.cancelEditing()
        if (budgets.cardOpen)
            budgets.closeCard()
        if (rules.formOpen)
            rules.closeForm()
    }

    function scrollTo(y) {
        scrollAnimation.stop()
        scroller.contentY = Math.max(0, Math.min(y, scroller.contentHeight - scroller.height))
    }

    // The field or button that takes the keyboard focus comes into view. When the focused control goes (a
    // deleted row, a form that closed), the focus falls back to the screen: it then goes on to the control
    // that came after the one that went, else the one before, else Back.
    property Item focusNext: null
    property Item focusBefore: null
    Connections {
        target: root.Window.window
        function onActiveFocusItemChanged() {
            const item = root.Window.activeFocusItem
            if (item && root.isOnPage(item)) {
                root.reveal(item)
                root.focusNext = item.nextItemInFocusChain(true)
                root.focusBefore = item.nextItemInFocusChain(false)
            } else if (item === root) {
                Qt.callLater(root.refocus)
            }
        }
    }
    function refocus() {
        if (root.Window.activeFocusItem !== root)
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

    // Once the page has laid out what just changed.
    Timer {
        id: revealLater
        property Item target
        interval: 60
        onTriggered: if (target) root.reveal(target)
    }

    function reveal(item) {
        const top = item.mapToItem(scroller.contentItem, 0, 0).y
        const bottom = top + item.height
        if (top < scroller.contentY + 8)
            root.scrollTo(top - 8)
        else if (bottom > scroller.contentY + scroller.height - 8)
            root.scrollTo(bottom - scroller.height + 8)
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
            const card = dataBlock.confirmationCard
            if (!card.visible)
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
                BudgetsSection {
                    id: budgets
                    objectName: "budgetsSection"
                    screen: root.screen
                    Layout.topMargin: 20
                    Layout.fillWidth: true
                }
                CategoriesSection {
                    id: categories
                    objectName: "categoriesSection"
                    screen: root.screen
                    Layout.topMargin: 20
                    Layout.fillWidth: true
                }
                DataSection {
                    id: dataBlock
                    objectName: "dataSection"
                    screen: root.screen
                    // The outcome of an action comes into view once it is laid out.
                    onOutcomeShown: item => {
                        revealLater.target = item
                        revealLater.restart()
                    }
                    Layout.topMargin: 20
                    Layout.fillWidth: true
                }
            }
        }
    }
}
