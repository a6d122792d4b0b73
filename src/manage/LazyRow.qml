import QtQuick
import QtQuick.Layouts

// A row of one of the screen's lists, or one of its lower sections, built once it comes near what the page
// shows and kept from then on: a ledger's long lists build only the rows a person scrolls to. Until then it takes the row's usual height; a
// row that turns out taller or shorter above what the page shows moves the page with it, so what is in view
// stays where it is.
Loader {
    id: root

    // The row's height, which it takes before it is built.
    property real placeholderHeight: 30
    // The page that scrolls the row: the nearest Flickable around it.
    property Flickable page: null
    // Its place on the page may have changed since it was last compared with what the page shows.
    property bool moved: true

    active: false
    // In a column layout or a plain column; once built, the row's own height counts.
    Layout.preferredHeight: active ? -1 : placeholderHeight
    height: active && item ? item.implicitHeight : placeholderHeight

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

    property real laidHeight: height
    onHeightChanged: {
        const grown = height - laidHeight
        laidHeight = height
        if (page && grown !== 0 && mapToItem(page.contentItem, 0, 0).y + height - grown <= page.contentY)
            page.contentY += grown
    }

    // Near: within half a page of either edge of what the page shows. The keyboard never meets a missing row:
    // the focused control is always in view, so the ones around it are built.
    function seen() {
        const top = mapToItem(page.contentItem, 0, 0).y
        const margin = page.height / 2
        return top + height > page.contentY - margin && top < page.contentY + page.height + margin
    }
    function build() {
        if (seen())
            active = true
    }

    // A scroll moves nothing on the page: the row is built at once, in time for the frame that shows it.
    Connections {
        target: root.page
        enabled: !root.active
        function onContentYChanged() { root.build() }
        function onHeightChanged() { root.moved = true }
        function onContentHeightChanged() { root.moved = true }
    }
    // When the page lays itself out anew (the first time too), the row is compared once the frame is out and
    // every section has its place.
    Connections {
        target: root.Window.window
        enabled: !root.active && root.moved
        function onFrameSwapped() {
            root.moved = false
            root.build()
        }
    }
}
