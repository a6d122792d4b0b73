import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Editor

// The date row's chooser: a month of days with the draft's day marked; choosing a day keeps the time of day.
Popup {
    id: root

    required property TransactionEditor editor
    property int year: editor.dateYear
    // 1 to 12.
    property int month: editor.dateMonth

    // Where the keyboard focus goes back to once the chooser closes.
    property Item returnFocusTo: null

    padding: 10
    margins: 6
    implicitWidth: 236
    // Open, it takes the keys: the arrows move the day, Page Up and Down the month, Return or Space closes; Escape
    // closes it rather than reaching nobody.
    focus: true
    onClosed: if (returnFocusTo) returnFocusTo.forceActiveFocus()

    function show() {
        year = editor.dateYear
        month = editor.dateMonth
        open()
    }

    // Moves the chosen day and keeps its month on show.
    function moveDay(days) {
        editor.moveDay(days)
        year = editor.dateYear
        month = editor.dateMonth
    }

    function step(months) {
        const index = year * 12 + (month - 1) + months
        year = Math.floor(index / 12)
        month = index % 12 + 1
    }

    function key(y, m, d) {
        return y + "-" + (m < 10 ? "0" : "") + m + "-" + (d < 10 ? "0" : "") + d
    }

    background: Rectangle {
        radius: 10
        color: SystemColors.windowBackground
        border.width: 1
        border.color: Tokens.borderChip
    }

    contentItem: ColumnLayout {
        objectName: "chooserKeys"
        spacing: 6
        focus: true
        Keys.onLeftPressed: root.moveDay(-1)
        Keys.onRightPressed: root.moveDay(1)
        Keys.onUpPressed: root.moveDay(-7)
        Keys.onDownPressed: root.moveDay(7)
        Keys.onPressed: event => {
            if (event.key === Qt.Key_PageUp || event.key === Qt.Key_PageDown) {
                root.step(event.key === Qt.Key_PageUp ? -1 : 1)
                event.accepted = true
            } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
                root.close()
                event.accepted = true
            }
        }

        RowLayout {
            Layout.fillWidth: true

            ChooserArrow {
                objectName: "previousMonth"
                symbol: "chevron.left"
                accessibleName: "Previous month"
                onClicked: root.step(-1)
            }
            Text {
                objectName: "chooserTitle"
                text: root.editor.monthTitle(root.year, root.month)
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: SystemColors.primary
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
            }
            ChooserArrow {
                objectName: "nextMonth"
                symbol: "chevron.right"
                accessibleName: "Next month"
                onClicked: root.step(1)
            }
        }

        DayOfWeekRow {
            locale: root.editor.locale
            Layout.fillWidth: true
            delegate: Text {
                required property string narrowName
                text: narrowName
                font.pixelSize: 10
                font.weight: Font.Medium
                color: SystemColors.secondary
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }

        MonthGrid {
            id: grid
            objectName: "monthGrid"
            year: root.year
            month: Math.max(root.month, 1) - 1
            locale: root.editor.locale
            spacing: 2
            Layout.fillWidth: true

            delegate: Item {
                id: cell

                required property int day
                required property int month
                required property int year
                readonly property string dayKey: root.key(year, month + 1, day)
                readonly property bool chosen: dayKey === root.editor.dayKey
                readonly property bool today: dayKey === root.editor.todayKey
                readonly property bool inMonth: month === grid.month

                implicitWidth: 28
                implicitHeight: 26
                Accessible.role: Accessible.Button
                Accessible.name: dayKey

                Rectangle {
                    anchors.centerIn: parent
                    width: 24
                    height: 24
                    radius: 12
                    color: cell.chosen ? Tokens.accentBlue : mouse.containsMouse ? SystemColors.quaternary : "transparent"
                }
                Text {
                    anchors.centerIn: parent
                    text: cell.day
                    font.pixelSize: 11
                    font.weight: cell.chosen || cell.today ? Font.DemiBold : Font.Normal
                    color: cell.chosen ? "white" : cell.today ? Tokens.accentRed
                                                  : cell.inMonth ? SystemColors.primary : SystemColors.tertiary
                }
                MouseArea {
                    id: mouse
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: {
                        root.editor.chooseDay(cell.year, cell.month + 1, cell.day)
                        root.close()
                    }
                }
            }
        }
    }

    component ChooserArrow: Item {
        id: arrow

        property string symbol
        property string accessibleName
        signal clicked()

        implicitWidth: 24
        implicitHeight: 22
        Accessible.role: Accessible.Button
        Accessible.name: accessibleName
        Accessible.onPressAction: clicked()

        SymbolImage {
            anchors.centerIn: parent
            name: arrow.symbol
            size: 11
            color: SystemColors.primary
            opacity: arrowMouse.pressed ? 0.6 : 1
        }
        MouseArea {
            id: arrowMouse
            anchors.fill: parent
            onClicked: arrow.clicked()
        }
    }
}
