import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pennyloft.Design

// The header of a sub-screen: a Back button, the centred title, and an invisible twin of the button that
// keeps the title centred.
Item {
    id: root

    property string title
    // While the page under the header is scrolled, a hairline sets the header off from what passes under it.
    property bool scrolled: false
    signal close()

    function focusBack() {
        back.forceActiveFocus(Qt.TabFocusReason)
    }

    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 20

    component BackLabel: Row {
        spacing: 4

        SymbolImage {
            name: "chevron.left"
            size: 12
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            text: "Back"
            font.pixelSize: 12
            font.weight: Font.Medium
            color: SystemColors.primary
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    Rectangle {
        objectName: "scrollEdge"
        visible: root.scrolled
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: SystemColors.quaternary
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.topMargin: 10
        anchors.bottomMargin: 10
        spacing: 8

        // A Tab stop like every other control; Space or Return goes back.
        AbstractButton {
            id: back
            objectName: "backButton"
            padding: 0
            focusPolicy: Qt.TabFocus
            Accessible.role: Accessible.Button
            Accessible.name: "Back"
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            onClicked: root.close()

            contentItem: BackLabel {
                opacity: back.pressed ? 0.6 : 1
            }
            background: Item {}

            FocusRing {
                objectName: "focusRing"
                cornerRadius: 4
            }
        }
        Item { Layout.fillWidth: true }
        Text {
            objectName: "title"
            text: root.title
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: SystemColors.primary
            elide: Text.ElideRight
            maximumLineCount: 1
            Layout.minimumWidth: 0
            Layout.maximumWidth: implicitWidth
        }
        Item { Layout.fillWidth: true }
        BackLabel {
            opacity: 0
            Accessible.ignored: true
        }
    }
}
