import QtQuick
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Manage

// The budgets section of the management screen: a leading-aligned column with spacing 8.
// Hidden while it has nothing to show, so it takes no room on the page.
ColumnLayout {
    id: root

    required property ManagementScreen screen

    spacing: 8
    visible: false
}
