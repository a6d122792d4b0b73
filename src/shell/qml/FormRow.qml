import QtQuick
import Pennyloft.Design

// One row of a grouped form, as wide as its parent: the label, its control at the trailing edge, and an
// optional footnote under both. Rows after the first are set off by a hairline.
Column {
    id: row

    property string label
    property string footnote
    // A part of the footnote that starts a line of its own, so that it is never split (a command to type;
    // Qt's rich text cannot keep a few words together).
    property string unbroken
    property bool separated: true
    default property alias control: controlSlot.data

    readonly property real band: Math.max(24, labelText.implicitHeight, controlSlot.height)

    width: parent ? parent.width : implicitWidth

    function escaped(text) {
        return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    }
    function extent(items, position, size) {
        let far = 0
        for (let i = 0; i < items.length; ++i)
            far = Math.max(far, items[i][position] + items[i][size])
        return far
    }
    function keptTogether() {
        return escaped(footnote).replace(" " + escaped(unbroken), "<br>" + escaped(unbroken))
    }

    Rectangle {
        visible: row.separated
        x: 10
        width: row.width - 20
        height: 1
        color: SystemColors.quaternary
    }

    Item {
        width: row.width
        height: 8 + row.band + (footnoteText.visible ? 2 : 8)

        Text {
            id: labelText
            x: 10
            y: 8 + (row.band - height) / 2
            width: row.width - 20 - (controlSlot.width > 0 ? controlSlot.width + 12 : 0)
            text: row.label
            textFormat: Text.PlainText
            font.pixelSize: 13
            color: SystemColors.primary
            elide: Text.ElideRight
        }
        Item {
            id: controlSlot
            x: row.width - 10 - width
            y: 8 + (row.band - height) / 2
            // Only what is shown takes room.
            width: row.extent(visibleChildren, "x", "width")
            height: row.extent(visibleChildren, "y", "height")
        }
    }

    TextEdit {
        id: footnoteText
        objectName: "footnote"
        visible: row.footnote.length > 0
        x: 10
        width: row.width - 20
        bottomPadding: 8
        text: row.unbroken.length > 0 ? row.keptTogether() : row.footnote
        textFormat: row.unbroken.length > 0 ? TextEdit.RichText : TextEdit.PlainText
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.Wrap
        font.pixelSize: 11
        color: SystemColors.secondary
        selectionColor: Tokens.textSelection
        selectedTextColor: "white"
    }
}
