import QtQuick
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Manage

// The "Data" section of the management screen.
ColumnLayout {
    id: root

    required property ManagementScreen screen

    spacing: 8

    Text {
        objectName: "sectionTitle"
        text: "Data"
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: Tokens.textSecondary
    }
}
