import QtQuick
import QtQuick.Layouts
import Pennyloft.Design

// A labelled group of the rule form's chips, wrapping onto as many rows as it needs: one Tab stop, the
// arrow keys move between the chips, Space or Return taps one.
ColumnLayout {
    id: root

    property string title
    property var chips
    signal tapped(int row)

    spacing: 4

    ChipGroup {
        id: chipGroup
    }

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
                group: chipGroup
                onClicked: root.tapped(index)
            }
        }
    }
}
