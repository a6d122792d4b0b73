import QtQuick
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Manage

// The "Categories" section of the management screen.
ColumnLayout {
    id: root

    required property ManagementScreen screen

    spacing: 8

    Text {
        objectName: "sectionTitle"
        text: "Categories"
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: Tokens.textSecondary
    }
}
