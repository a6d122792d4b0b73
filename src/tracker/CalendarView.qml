import QtQuick
import Pennyloft.Design
import Pennyloft.Tracker

// The month grid: the weekday row, then one row of seven days per week, each day with its activity dots.
Column {
    id: root

    required property CalendarRoute calendar

    spacing: 4

    Row {
        objectName: "weekdayRow"
        width: root.width
        height: 16

        Repeater {
            model: root.calendar.weekdaySymbols
            Text {
                required property string modelData
                width: root.width / 7
                height: 16
                text: modelData
                font.pixelSize: 9
                font.weight: Font.Medium
                color: Tokens.textMuted
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
    }

    Grid {
        objectName: "dayGrid"
        width: root.width
        columns: 7
        rowSpacing: 4

        Repeater {
            model: root.calendar.cells

            Item {
                id: cell

                required property var modelData
                required property int index
                readonly property bool selected: modelData.selected
                readonly property bool today: modelData.today && !modelData.selected

                width: root.width / 7
                height: 34
                Accessible.role: Accessible.Button
                Accessible.name: modelData.day
                Accessible.onPressAction: root.calendar.selectCell(index)

                Column {
                    anchors.centerIn: parent
                    spacing: 1

                    Item {
                        width: 22
                        height: 22
                        anchors.horizontalCenter: parent.horizontalCenter

                        Rectangle {
                            anchors.fill: parent
                            radius: 11
                            visible: cell.selected || cell.today
                            color: cell.selected ? Tokens.accentBlue : "transparent"
                            border.width: cell.today ? 1.5 : 0
                            border.color: Tokens.accentBlue
                        }
                        Text {
                            anchors.centerIn: parent
                            text: cell.modelData.day
                            font.pixelSize: 11
                            font.weight: cell.selected || cell.today ? Font.DemiBold : Font.Normal
                            color: cell.selected ? "white"
                                 : cell.today ? Tokens.accentBlue
                                 : cell.modelData.inMonth ? SystemColors.primary : Tokens.textMuted
                        }
                    }
                    Row {
                        height: 4
                        spacing: 3
                        anchors.horizontalCenter: parent.horizontalCenter
                        opacity: cell.modelData.inMonth ? 1 : 0

                        Rectangle {
                            visible: cell.modelData.income
                            width: 4
                            height: 4
                            radius: 2
                            color: Tokens.accentGreen
                        }
                        Rectangle {
                            visible: cell.modelData.expense
                            width: 4
                            height: 4
                            radius: 2
                            color: Tokens.accentRed
                        }
                    }
                }

                MouseArea {
                    anchors.fill: parent
                    onClicked: root.calendar.selectCell(cell.index)
                }
            }
        }
    }
}
