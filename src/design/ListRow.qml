import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pennyloft.Design

// A row of a list: a symbol, a title with an optional subtitle, and trailing views. It highlights while
// the pointer is over it; with an `action` the whole row is a button. The trailing views keep their natural
// width and the title gives way, cut at its end; a cut title shows whole in a tooltip while the pointer is
// over it or while `showsWholeTitle` (its row has the keyboard, say).
Item {
    id: root

    property string icon: "tag"
    property color iconColor: Tokens.textSecondary
    property bool iconInTintedCircle: false
    property string title
    // Empty shows no subtitle.
    property string subtitle: ""
    // A longer subtitle wraps onto up to this many lines, and the row grows to hold them.
    property int subtitleLines: 1
    // The part of the subtitle that is cut short first when the subtitle does not fit its lines, as
    // { start, length }; without one, the subtitle's end is cut.
    property var subtitleYields: null
    property bool showsWholeTitle: false
    // The row's height while its texts fit in it.
    property real rowHeight: 44
    // Called on a click; null makes a click do nothing.
    property var action: null
    default property alias trailing: trailingSlot.data

    readonly property bool hovering: hover.hovered
    readonly property bool titleCut: titleText.truncated
    readonly property real circleSize: Math.min(height - 8, 28)

    implicitHeight: Math.max(rowHeight, texts.implicitHeight + 12)
    Accessible.role: typeof action === "function" ? Accessible.Button : Accessible.ListItem
    Accessible.name: subtitle === "" ? title : title + ", " + subtitle
    Accessible.onPressAction: if (typeof action === "function") action()
    implicitWidth: row.implicitWidth + 28

    HoverHandler {
        id: hover
    }

    Rectangle {
        objectName: "highlight"
        anchors.fill: parent
        radius: 6
        color: root.hovering ? Tokens.bgRowHover : "transparent"
    }

    MouseArea {
        objectName: "button"
        anchors.fill: parent
        enabled: typeof root.action === "function"
        onClicked: root.action()
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        spacing: 10

        Item {
            objectName: "iconView"
            Layout.preferredWidth: root.iconInTintedCircle ? root.circleSize : 20
            Layout.preferredHeight: root.iconInTintedCircle ? root.circleSize : symbol.implicitHeight

            Rectangle {
                objectName: "tintedCircle"
                visible: root.iconInTintedCircle
                anchors.fill: parent
                radius: width / 2
                color: root.iconColor
                opacity: 0.15
            }
            SymbolImage {
                id: symbol
                anchors.centerIn: parent
                name: root.icon
                size: root.iconInTintedCircle ? 12 : 11
                color: root.iconColor
            }
        }

        ColumnLayout {
            id: texts
            spacing: 1
            Layout.fillWidth: true
            Layout.minimumWidth: 0

            Text {
                id: titleText
                objectName: "title"
                text: root.title
                font.pixelSize: 12
                font.weight: Font.Medium
                color: SystemColors.primary
                elide: Text.ElideRight
                maximumLineCount: 1
                Layout.fillWidth: true
            }
            Text {
                id: subtitleText
                objectName: "subtitle"
                visible: root.subtitle !== ""
                text: root.fittedSubtitle
                font.pixelSize: 10
                color: Tokens.textSecondary
                elide: Text.ElideRight
                wrapMode: root.subtitleLines > 1 ? Text.Wrap : Text.NoWrap
                maximumLineCount: root.subtitleLines
                Layout.fillWidth: true
            }
        }

        Row {
            id: trailingSlot
            spacing: 4
            // Whole pixels: the layout rounds a fraction down, and a figure must never be cut.
            Layout.minimumWidth: Math.ceil(implicitWidth)
            Layout.preferredWidth: Math.ceil(implicitWidth)
        }
    }

    ToolTip.visible: titleText.truncated && (hover.hovered || root.showsWholeTitle)
    ToolTip.text: root.title
    ToolTip.delay: root.showsWholeTitle ? 0 : 700

    // The subtitle as shown: whole when it fits its lines, else with the part that yields cut short, as far
    // as needed, so that what follows it (a state, say) still shows.
    property string fittedSubtitle: subtitle
    onSubtitleChanged: fitSubtitle()
    onSubtitleYieldsChanged: fitSubtitle()
    onSubtitleLinesChanged: fitSubtitle()
    Connections {
        target: subtitleText
        function onWidthChanged() { root.fitSubtitle() }
    }
    Component.onCompleted: fitSubtitle()

    function fitSubtitle() {
        const span = root.subtitleYields
        if (!span || span.length <= 0 || subtitleText.width <= 0 || root.subtitle === "") {
            fittedSubtitle = subtitle
            return
        }
        const head = subtitle.slice(0, span.start)
        const name = subtitle.slice(span.start, span.start + span.length)
        const tail = subtitle.slice(span.start + span.length)
        const fits = kept => {
            subtitleProbe.text = kept === name.length ? subtitle
                                                      : head + name.slice(0, kept).replace(/\s+$/, "") + "\u2026" + tail
            return !subtitleProbe.truncated
        }
        subtitleProbe.width = subtitleText.width
        if (fits(name.length)) {
            fittedSubtitle = subtitle
            return
        }
        // The most of the name that fits.
        let low = 0
        let high = name.length - 1
        while (low < high) {
            const middle = Math.ceil((low + high) / 2)
            if (fits(middle))
                low = middle
            else
                high = middle - 1
        }
        fittedSubtitle = head + name.slice(0, low).replace(/\s+$/, "") + "\u2026" + tail
    }

    Text {
        id: subtitleProbe
        visible: false
        font: subtitleText.font
        wrapMode: subtitleText.wrapMode
        maximumLineCount: subtitleText.maximumLineCount
        elide: Text.ElideRight
    }
}
