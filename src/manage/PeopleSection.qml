import QtQuick
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Manage

// The "People" section of the management screen.
ColumnLayout {
    id: root

    required property ManagementScreen screen

    spacing: 8

    Text {
        objectName: "sectionTitle"
        text: "People"
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: Tokens.textSecondary
    }
}
