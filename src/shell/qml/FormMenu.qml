import QtQuick
import QtQuick.Controls.Basic
import Pennyloft.Design

// A form's pop-up menu. Like FormToggle it shows the stored choice: a pick goes out through chosen(),
// and the menu then follows `selectedRow` again.
ComboBox {
    id: control

    property int selectedRow: 0
    property string shownText
    signal chosen(int row)

    currentIndex: selectedRow
    displayText: shownText
    font.pixelSize: 13
    implicitWidth: 230
    implicitHeight: 24
    onActivated: index => {
        control.chosen(index)
        currentIndex = Qt.binding(() => control.selectedRow)
    }

    background: Rectangle {
        radius: 6
        color: control.down ? SystemColors.tertiary : SystemColors.quaternary
        border.width: control.activeFocus && FocusVisibility.keyboard ? 2 : 0
        border.color: Tokens.accentBlue
    }

    contentItem: Text {
        leftPadding: 8
        rightPadding: 24
        text: control.displayText
        font: control.font
        color: SystemColors.primary
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    indicator: SymbolImage {
        x: control.width - width - 8
        anchors.verticalCenter: parent.verticalCenter
        name: "chevron.up.chevron.down"
        size: 10
        color: SystemColors.secondary
    }

    delegate: ItemDelegate {
        id: row

        required property int index
        required property string modelData

        width: ListView.view ? ListView.view.width : implicitWidth
        height: 24
        highlighted: control.highlightedIndex === index
        padding: 0
        leftPadding: 8
        rightPadding: 8

        contentItem: Text {
            text: row.modelData
            font: control.font
            color: row.highlighted ? "white" : SystemColors.primary
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
        background: Rectangle {
            radius: 4
            color: row.highlighted ? Tokens.accentBlue : "transparent"
        }
    }

    popup: Popup {
        y: control.height + 2
        width: Math.max(control.width, 230)
        implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding
        padding: 4
        margins: 8

        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: control.popup.visible ? control.delegateModel : null
            currentIndex: control.highlightedIndex
            boundsBehavior: Flickable.StopAtBounds
            ScrollIndicator.vertical: ScrollIndicator {}
        }

        background: Rectangle {
            radius: 8
            color: SystemColors.windowBackground
            border.width: 1
            border.color: SystemColors.quaternary
        }
    }
}
