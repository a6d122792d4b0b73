import QtQuick
import QtQuick.Layouts
import Pennyloft.Design

// A titled chooser section: the small title above its chips and whatever opens under them, 6 px apart.
ColumnLayout {
    id: root

    property string title

    spacing: 6

    Text {
        objectName: "sectionTitle"
        text: root.title
        font.pixelSize: 10
        font.weight: Font.Medium
        color: SystemColors.secondary
    }
}
