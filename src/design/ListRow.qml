import QtQuick
import QtQuick.Layouts
import Pennyloft.Design

// A row of a list: a symbol, a title with an optional subtitle, and trailing views. It highlights while
// the pointer is over it; with an `action` the whole row is a button.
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
    // The row's height while its texts fit in it.
    property real rowHeight: 44
    // Called on a click; null makes a click do nothing.
    property var action: null
    default property alias trailing: trailingSlot.data

    readonly property bool hovering: hover.hovered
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
            Layout.minimumWidth: 0
            Layout.maximumWidth: implicitWidth

            Text {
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
                objectName: "subtitle"
                visible: root.subtitle !== ""
                text: root.subtitle
                font.pixelSize: 10
                color: Tokens.textSecondary
                elide: Text.ElideRight
                wrapMode: root.subtitleLines > 1 ? Text.Wrap : Text.NoWrap
                maximumLineCount: root.subtitleLines
                Layout.fillWidth: true
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.minimumWidth: 4
        }

        Row {
            id: trailingSlot
            spacing: 4
        }
    }
}
