import QtQuick

// While `active`, the page is drawn into a picture that stands in its place, where it lies and as opaque
// as it is: a frame of a slide then moves an image instead of drawing every item of the page. Software
// drawing shows a new picture only the frame after it was drawn, blank before that, so the page shows
// itself until then. The picture stays the right way up in every renderer as long as its mirroring is left
// as it is.
Item {
    id: root

    required property Item page
    property bool active: false

    // Until drawn, the picture lies in this empty place and shows nowhere; it is opaque meanwhile, since a
    // transparent picture is never drawn.
    clip: !picture.drawn

    onActiveChanged: {
        picture.drawn = false
        if (active)
            picture.scheduleUpdate()
    }
    Component.onCompleted: if (active) picture.scheduleUpdate()

    ShaderEffectSource {
        id: picture

        property bool drawn: false

        // Let go of with the slide, not with a loader's item, which would keep the page hidden until deleted.
        visible: root.active
        sourceItem: root.active ? root.page : null
        hideSource: drawn
        // Shown one to one: a page between pixels is not blurred.
        smooth: false
        width: root.page.width
        height: root.page.height
        x: drawn ? root.page.x : 0
        y: drawn ? root.page.y : 0
        opacity: drawn ? root.page.opacity : 1
        onScheduledUpdateCompleted: if (root.active) drawn = true
    }
}
