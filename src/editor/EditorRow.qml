import QtQuick
import QtQuick.Layouts
import Pennyloft.Design

// One row of the editor's form: a small symbol in an 18 px column, then the row's content (which fills the
// rest of the width), on a faint rounded fill.
Item {
    id: root

    property string icon
    // The row's field has the keyboard focus: the row shows the focus ring.
    property bool focused: false
    default property alias content: row.data

    implicitWidth: row.implicitWidth + 32
    implicitHeight: row.implicitHeight + 14

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: SystemColors.quinaryFill
        opacity: 0.6
    }
    FocusRing {
        focused: root.focused
        textEntry: true
        cornerRadius: 12
    }
    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 7
        anchors.bottomMargin: 7
        spacing: 8

        SymbolImage {
            name: root.icon
            size: 11
            color: SystemColors.secondary
            Layout.preferredWidth: 18
        }
    }
}
