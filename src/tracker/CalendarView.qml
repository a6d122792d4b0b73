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

    // One pointer area for the whole grid: each day is a few flat items, as every frame of a slide walks them.
    Item {
        width: root.width
        height: grid.height

        Grid {
            id: grid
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

                    // The number's disc with the dots 1 px below, the pair centred in the cell on whole pixels.
                    readonly property real dotsX: Math.floor((22 - ((income ? 4 : 0) + (expense ? 4 : 0)
                                                                    + (income && expense ? 3 : 0))) / 2)
                    Rectangle {
                        id: disc
                        x: Math.floor((cell.width - width) / 2)
                        y: Math.floor((cell.height - height - 5) / 2)
                        width: 22
                        height: 22
                        radius: 11
                        visible: cell.selected || cell.ringed
                        color: cell.selected ? Tokens.accentBlue : "transparent"
                        border.width: cell.ringed ? 1.5 : 0
                        border.color: Tokens.accentBlue
                    }
                    Text {
                        anchors.centerIn: disc
                        text: cell.day
                        font.pixelSize: 11
                        font.weight: cell.selected || cell.ringed ? Font.DemiBold : Font.Normal
                        color: cell.selected ? "white"
                             : cell.ringed ? Tokens.accentBlue
                             : cell.inMonth ? SystemColors.primary : Tokens.textMuted
                    }
                    Rectangle {
                        visible: cell.inMonth && cell.income
                        x: disc.x + cell.dotsX
                        y: disc.y + disc.height + 1
                        width: 4
                        height: 4
                        radius: 2
                        color: Tokens.accentGreen
                    }
                    Rectangle {
                        visible: cell.inMonth && cell.expense
                        x: disc.x + cell.dotsX + (cell.income ? 7 : 0)
                        y: disc.y + disc.height + 1
                        width: 4
                        height: 4
                        radius: 2
                        color: Tokens.accentRed
                    }
                }
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: mouse => {
                const cell = grid.childAt(mouse.x, mouse.y)
                if (cell && cell.index !== undefined)
                    root.calendar.selectCell(cell.index)
            }
        }
    }
}
