import QtQuick
import QtQuick.Layouts

// A row of one of the screen's lists, built once it comes within a page's height of what the page shows and
// kept from then on: a ledger's long lists build only the rows a person scrolls to. Until then it takes the
// row's height, so the page is as long as it will be and nothing moves when the row arrives. The keyboard
// never meets a missing row: the focused control is always in view, and the rows around it are built.
Loader {
    id: root

    // The row's height, which it takes before it is built.
    property real placeholderHeight: 30
    // The page that scrolls the row: the nearest Flickable around it.
    property Flickable page: null
    // Its place on the page may have changed since it was last compared with what the page shows.
    property bool moved: true

    active: false
    // Sits in a column layout; once built, the row's own height counts.
    Layout.preferredHeight: active ? -1 : placeholderHeight

    Component.onCompleted: {
        for (let item = parent; item; item = item.parent) {
            if (item instanceof Flickable) {
                page = item
                break
            }
        }
        // Nothing is on a screen yet to be seen or not: built at once.
        if (!page || !Window.window)
            active = true
    }
    onYChanged: moved = true

    Connections {
        target: root.page
        enabled: !root.active
        function onContentYChanged() { root.moved = true }
        function onContentHeightChanged() { root.moved = true }
        function onHeightChanged() { root.moved = true }
    }
    // Compared once a frame is out, when the page has laid out its sections.
    Connections {
        target: root.Window.window
        enabled: !root.active && root.moved
        function onFrameSwapped() {
            root.moved = false
            const top = root.mapToItem(root.page.contentItem, 0, 0).y
            const reach = root.page.height
            if (top + root.height > root.page.contentY - reach && top < root.page.contentY + 2 * reach)
                root.active = true
        }
    }
}
