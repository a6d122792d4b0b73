import QtQuick
import QtQuick.Layouts
import Pennyloft.Design

// A labelled group of the rule form's chips, wrapping onto as many rows as it needs. Each chip takes the
// keyboard focus in turn; Space or Return taps it.
ColumnLayout {
    id: root

    property string title
    property var chips
    signal tapped(int row)

    spacing: 4

    Text {
        text: root.title
        font.pixelSize: 10
        font.weight: Font.Medium
        color: SystemColors.secondary
    }
    FlowLayout {
        id: flow
        spacing: 6
        Layout.fillWidth: true

        Repeater {
            model: root.chips

            Chip {
                required property int index
                required property var model

                label: model.title
                icon: model.icon
                hue: model.hue
                isSelected: model.isSelected
                maximumWidth: flow.width
                onClicked: root.tapped(index)
            }
        }
    }
}
