import QtQuick
import QtQuick.Controls.Basic
import Pennyloft.Design
import Pennyloft.Insights

// How far each budget has come in the displayed month: spending of its effective limit over a bar in the
// category's hue, amber from 80 % and red beyond the limit, with a note when it is over or includes last
// month's surplus.
FocusScope {
    id: root

    required property QtObject tracker
    readonly property BudgetsOverviewModel model: overview

    focus: true
    // The keyboard is on Back, ringed, as soon as the screen slides in, and scrolls the screen from there.
    Component.onCompleted: header.focusBack()
    Keys.forwardTo: [scroller]

    BudgetsOverviewModel {
        id: overview
        tracker: root.tracker
    }

    Column {
        anchors.fill: parent
        spacing: 0

        ScreenHeader {
            id: header
            objectName: "budgetsHeader"
            width: parent.width
            title: overview.title
            onClose: root.tracker.close()
        }

        Flickable {
            id: scroller
            objectName: "budgetsScroll"
            width: parent.width
            height: parent.height - y
            clip: true
            contentWidth: width
            contentHeight: content.implicitHeight + 28
            boundsBehavior: Flickable.StopAtBounds
            focus: true
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AsNeeded
            }
            Keys.onUpPressed: scrollBy(-40)
            Keys.onDownPressed: scrollBy(40)
            Keys.onPressed: event => {
                if (event.key === Qt.Key_PageUp) scrollBy(-height + 40)
                else if (event.key === Qt.Key_PageDown) scrollBy(height - 40)
                else if (event.key === Qt.Key_Home) contentY = 0
                else if (event.key === Qt.Key_End) scrollBy(contentHeight)
                else return
                event.accepted = true
            }

            function scrollBy(delta) {
                contentY = Math.max(0, Math.min(contentHeight - height, contentY + delta))
            }

            Column {
                id: content
                x: 16
                y: 16
                width: scroller.width - 32
                spacing: 12

                Column {
                    objectName: "emptyState"
                    visible: overview.isEmpty
                    width: parent.width
                    topPadding: 24
                    spacing: 6

                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: "No budgets yet"
                        font.pixelSize: 12
                        font.weight: Font.Medium
                        color: SystemColors.primary
                    }
                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: "Set a monthly limit per category from Accounts & Categories, and this screen shows how the month is going."
                        font.pixelSize: 11
                        color: SystemColors.secondary
                    }
                }

                Repeater {
                    model: overview.rows

                    Column {
                        id: row
                        objectName: "budgetRow"

                        required property var modelData
                        // Below 80 %: the category's hue; to the limit: amber; beyond it: red.
                        readonly property color barColor: modelData.barColor === 2 ? Tokens.accentRed
                                                        : modelData.barColor === 1 ? Tokens.accentAmber
                                                        : Tokens.hueColors[modelData.hue]

                        width: parent.width
                        spacing: 4
                        topPadding: 4
                        bottomPadding: 4

                        CategoryProgressBar {
                            width: parent.width
                            icon: row.modelData.icon
                            label: row.modelData.label
                            amount: row.modelData.amount
                            fraction: row.modelData.fraction
                            color: row.barColor
                        }
                        Text {
                            objectName: "budgetNote"
                            visible: row.modelData.note !== 0
                            text: row.modelData.noteText
                            font.pixelSize: 10
                            font.weight: row.modelData.note === 1 ? Font.Medium : Font.Normal
                            color: row.modelData.note === 1 ? Tokens.accentRed : Tokens.textMuted
                        }
                    }
                }
            }
        }
    }
}
