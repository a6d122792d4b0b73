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

                required property int index
                required property int day
                required property bool inMonth
                required property bool income
                required property bool expense
                required property bool selected
                required property bool today
                readonly property bool ringed: today && !selected

                width: root.width / 7
                height: 34
                Accessible.role: Accessible.Button
                Accessible.name: day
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
                            visible: cell.selected || cell.ringed
                            color: cell.selected ? Tokens.accentBlue : "transparent"
                            border.width: cell.ringed ? 1.5 : 0
                            border.color: Tokens.accentBlue
                        }
                        Text {
                            anchors.centerIn: parent
                            text: cell.day
                            font.pixelSize: 11
                            font.weight: cell.selected || cell.ringed ? Font.DemiBold : Font.Normal
                            color: cell.selected ? "white"
                                 : cell.ringed ? Tokens.accentBlue
                                 : cell.inMonth ? SystemColors.primary : Tokens.textMuted
                        }
                    }
                    Row {
                        // Never zero wide: the column would leave a day without dots out and set its number lower.
                        width: Math.max(1, implicitWidth)
                        height: 4
                        spacing: 3
                        anchors.horizontalCenter: parent.horizontalCenter
                        opacity: cell.inMonth ? 1 : 0

                        Rectangle {
                            visible: cell.income
                            width: 4
                            height: 4
                            radius: 2
                            color: Tokens.accentGreen
                        }
                        Rectangle {
                            visible: cell.expense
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
