import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Shapes
import Pennyloft.Design
import Pennyloft.Insights

// The reports of the displayed month: income against spending and net worth over six months, where the
// money went and for whom, in one currency that the chip picks while the accounts speak several. The charts
// are drawn from the model's geometry.
FocusScope {
    id: root

    required property QtObject tracker
    readonly property ReportsModel model: reports
    // The open currency menu closes with Escape before the screen does.
    readonly property bool holdsEscape: currencyMenu.opened

    focus: true
    // The keyboard is on Back as soon as the screen slides in. The page is no Tab stop, which it could not
    // show: the page keys scroll it from Back or the chip.
    Component.onCompleted: header.focusBack()
    Keys.forwardTo: [scroller]

    ReportsModel {
        id: reports
        tracker: root.tracker
    }

    component SectionHeader: Row {
        property string title
        property string amount

        spacing: 4
        bottomPadding: 4

        Text {
            text: parent.title
            font.pixelSize: 11
            font.weight: Font.DemiBold
            color: Tokens.textSecondary
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            text: "\u00B7"
            font.pixelSize: 11
            font.weight: Font.DemiBold
            color: Tokens.textMuted
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            objectName: "sectionAmount"
            text: parent.amount
            font.pixelSize: 11
            font.weight: Font.Bold
            color: Tokens.textPrimary
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    component Divider: Rectangle {
        width: parent ? parent.width : 0
        height: 1
        color: SystemColors.quaternary
    }

    component EmptyLine: Text {
        text: "No spending this month."
        font.pixelSize: 11
        color: SystemColors.secondary
    }

    component LegendDot: Row {
        property color dotColor
        property string label

        spacing: 4

        Rectangle {
            width: 6
            height: 6
            radius: 3
            color: parent.dotColor
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            text: parent.label
            font.pixelSize: 10
            color: SystemColors.secondary
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    // A bar filled with the colour's gradient, lighter at its top.
    component Bar: Rectangle {
        property color tint

        width: 14
        radius: 2
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.lighter(tint, 1.25) }
            GradientStop { position: 1; color: tint }
        }
    }

    Column {
        anchors.fill: parent
        spacing: 0

        ScreenHeader {
            id: header
            objectName: "reportsHeader"
            width: parent.width
            title: reports.title
            onClose: root.tracker.close()
        }

        // The report currency: the chip at the trailing edge.
        Item {
            visible: reports.chipVisible
            width: parent.width
            height: visible ? chip.height + 2 : 0

            Item {
                id: chip
                objectName: "currencyChip"
                anchors.right: parent.right
                anchors.rightMargin: 16
                implicitWidth: chipRow.implicitWidth + 16
                implicitHeight: chipRow.implicitHeight + 8
                width: implicitWidth
                height: implicitHeight
                activeFocusOnTab: true
                Accessible.role: Accessible.ButtonMenu
                Accessible.name: "Show the reports in one currency"
                Accessible.description: reports.reportsCurrency
                Accessible.onPressAction: currencyMenu.open()
                Keys.onPressed: event => menuKeys.press(event)
                MenuButtonKeys {
                    id: menuKeys
                    onOpenRequested: currencyMenu.open()
                }
                Keys.onReturnPressed: currencyMenu.open()
                Keys.onEnterPressed: currencyMenu.open()

                readonly property color foreground: reports.currencyPicked ? SystemColors.primary : SystemColors.secondary

                Rectangle {
                    anchors.fill: parent
                    radius: 7
                    color: SystemColors.quinaryFill
                    opacity: 0.6
                }
                FocusRing {
                    anchors.margins: -2
                    radius: 9
                }
                Row {
                    id: chipRow
                    anchors.centerIn: parent
                    spacing: 4

                    SymbolImage {
                        name: "banknote"
                        size: 10
                        color: chip.foreground
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Text {
                        objectName: "chipTitle"
                        text: reports.reportsCurrency
                        font.pixelSize: 11
                        font.weight: Font.Medium
                        color: chip.foreground
                        maximumLineCount: 1
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                MouseArea {
                    id: chipMouse
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: currencyMenu.open()
                }
                ToolTip.visible: chipMouse.containsMouse && !currencyMenu.visible
                ToolTip.text: "Show the reports in one currency"
                ToolTip.delay: 700

                Popup {
                    id: currencyMenu
                    objectName: "currencyMenu"
                    x: chip.width - width
                    y: chip.height + 2
                    padding: 4
                    margins: 6
                    focus: true
                    implicitWidth: Math.max(90, codes.contentItem.childrenRect.width + leftPadding + rightPadding)
                    implicitHeight: codes.contentHeight + topPadding + bottomPadding
                    onOpened: {
                        codes.currentIndex = Math.max(0, reports.currencyCodes.indexOf(reports.reportsCurrency))
                        codes.forceActiveFocus()
                    }
                    onClosed: chip.forceActiveFocus()

                    background: Rectangle {
                        radius: 8
                        color: SystemColors.windowBackground
                        border.width: 1
                        border.color: Tokens.borderChip
                    }

                    contentItem: ListView {
                        id: codes
                        objectName: "currencyCodes"
                        implicitHeight: contentHeight
                        model: root.model.currencyCodes
                        keyNavigationEnabled: true
                        boundsBehavior: Flickable.StopAtBounds
                        Keys.onReturnPressed: codes.choose(currentIndex)
                        Keys.onEnterPressed: codes.choose(currentIndex)
                        Keys.onSpacePressed: codes.choose(currentIndex)

                        function choose(index) {
                            if (index >= 0 && index < count)
                                root.model.chooseCurrency(root.model.currencyCodes[index])
                            currencyMenu.close()
                        }

                        delegate: Item {
                            id: code

                            required property string modelData
                            required property int index
                            readonly property bool lit: codeMouse.containsMouse || (ListView.isCurrentItem && codes.activeFocus)

                            width: Math.max(codeText.implicitWidth + 20, ListView.view ? ListView.view.width : 0)
                            height: 24
                            Accessible.role: Accessible.MenuItem
                            Accessible.name: modelData
                            Accessible.onPressAction: codes.choose(index)

                            Rectangle {
                                anchors.fill: parent
                                radius: 5
                                color: code.lit ? Tokens.accentBlue : "transparent"
                            }
                            Text {
                                id: codeText
                                x: 10
                                anchors.verticalCenter: parent.verticalCenter
                                text: code.modelData
                                font.pixelSize: 12
                                color: code.lit ? "white" : SystemColors.primary
                            }
                            MouseArea {
                                id: codeMouse
                                anchors.fill: parent
                                hoverEnabled: true
                                onClicked: codes.choose(code.index)
                            }
                        }
                    }
                }
            }
        }

        Flickable {
            id: scroller
            objectName: "reportsScroll"
            width: parent.width
            height: parent.height - y
            clip: true
            contentWidth: width
            contentHeight: sections.implicitHeight + 28
            boundsBehavior: Flickable.StopAtBounds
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
                id: sections
                x: 16
                y: 16
                width: scroller.width - 32
                spacing: 10

                // Income vs spending.
                Column {
                    objectName: "trend"
                    width: parent.width
                    spacing: 8

                    Text {
                        text: "Income vs spending"
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                        color: Tokens.textSecondary
                        bottomPadding: 4
                    }
                    Column {
                        width: parent.width
                        spacing: 3

                        Row {
                            id: bars
                            objectName: "bars"
                            width: parent.width
                            height: 84

                            Repeater {
                                model: root.model.bars

                                Item {
                                    id: month

                                    required property var modelData

                                    width: bars.width / 6
                                    height: bars.height

                                    Row {
                                        anchors.bottom: parent.bottom
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        spacing: 3

                                        Bar {
                                            objectName: "incomeBar"
                                            tint: Tokens.accentGreen
                                            height: month.modelData.incomeHeight
                                            anchors.bottom: parent.bottom
                                        }
                                        Bar {
                                            objectName: "expenseBar"
                                            tint: Tokens.accentRed
                                            height: month.modelData.expenseHeight
                                            anchors.bottom: parent.bottom
                                        }
                                    }
                                    MouseArea {
                                        id: barMouse
                                        anchors.fill: parent
                                        hoverEnabled: true
                                    }
                                    ToolTip.visible: barMouse.containsMouse
                                    ToolTip.text: modelData.tooltip
                                    ToolTip.delay: 500
                                }
                            }
                        }
                        Rectangle {
                            width: parent.width
                            height: 1
                            color: Tokens.barTrack
                        }
                        Row {
                            width: parent.width

                            Repeater {
                                model: root.model.bars

                                Text {
                                    required property var modelData

                                    width: parent.width / 6
                                    horizontalAlignment: Text.AlignHCenter
                                    text: modelData.label
                                    font.pixelSize: 9
                                    color: Tokens.textMuted
                                }
                            }
                        }
                    }
                    Item {
                        width: parent.width
                        height: legend.implicitHeight

                        Row {
                            id: legend
                            spacing: 10

                            LegendDot { dotColor: Tokens.accentGreen; label: "Income" }
                            LegendDot { dotColor: Tokens.accentRed; label: "Spending" }
                        }
                        Text {
                            objectName: "savingsRate"
                            anchors.right: parent.right
                            anchors.verticalCenter: legend.verticalCenter
                            text: root.model.savingsRateText
                            font.pixelSize: 10
                            font.weight: Font.Medium
                            color: SystemColors.secondary
                        }
                    }
                }

                Divider {}

                // Net worth.
                Column {
                    objectName: "netWorth"
                    width: parent.width
                    spacing: 8

                    SectionHeader {
                        title: "Net worth"
                        amount: root.model.netWorthText
                    }
                    Item {
                        objectName: "balanceLine"
                        width: 296
                        height: 84

                        Repeater {
                            model: 3

                            Rectangle {
                                required property int index

                                width: 296
                                height: 1
                                y: 84 * (index + 1) / 4 - 0.5
                                color: Tokens.barTrack
                            }
                        }
                        Shape {
                            anchors.fill: parent
                            visible: root.model.hasDot
                            // Smooth edges without a curve renderer. The software renderer paints a shape
                            // with its window's painter even inside a layer, so there the layer would stay
                            // empty; its painter smooths the edges by itself.
                            layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
                            layer.samples: 4

                            ShapePath {
                                strokeColor: "transparent"
                                fillGradient: LinearGradient {
                                    x1: 0; y1: 0
                                    x2: 0; y2: 84
                                    GradientStop { position: 0; color: Qt.alpha(Tokens.accentBlue, 0.25) }
                                    GradientStop { position: 1; color: "transparent" }
                                }
                                PathPolyline { path: root.model.areaPoints }
                            }
                            ShapePath {
                                strokeColor: Tokens.accentBlue
                                strokeWidth: 1.5
                                fillColor: "transparent"
                                capStyle: ShapePath.RoundCap
                                joinStyle: ShapePath.RoundJoin
                                miterLimit: 10
                                PathPolyline { path: root.model.linePoints }
                            }
                        }
                        Rectangle {
                            objectName: "endDot"
                            visible: root.model.hasDot
                            width: 4
                            height: 4
                            radius: 2
                            x: root.model.dot.x - 2
                            y: root.model.dot.y - 2
                            color: Tokens.accentBlue
                        }
                    }
                    Item {
                        width: parent.width
                        height: firstMonth.implicitHeight

                        Text {
                            id: firstMonth
                            text: root.model.firstMonthLabel
                            font.pixelSize: 9
                            color: Tokens.textMuted
                        }
                        Text {
                            anchors.right: parent.right
                            text: root.model.lastMonthLabel
                            font.pixelSize: 9
                            color: Tokens.textMuted
                        }
                    }
                }

                Divider {}

                // Where it went.
                Column {
                    objectName: "byCategory"
                    width: parent.width
                    spacing: 8

                    SectionHeader {
                        title: "Where it went"
                        amount: root.model.categoryTotalText
                    }
                    EmptyLine {
                        visible: root.model.categoryRows.length === 0
                    }
                    Repeater {
                        model: root.model.categoryRows

                        CategoryProgressBar {
                            id: categoryRow

                            required property var modelData

                            width: parent.width
                            icon: modelData.icon
                            label: modelData.label
                            amount: modelData.amount
                            percentage: modelData.share
                            fraction: modelData.fraction
                            color: Tokens.hueColors[modelData.hue]

                            // A rise or a fall.
                            Text {
                                objectName: "changeBadge"
                                visible: categoryRow.modelData.badgeKind === 1 || categoryRow.modelData.badgeKind === 2
                                text: categoryRow.modelData.badge
                                font.pixelSize: 9
                                font.weight: Font.Medium
                                color: categoryRow.modelData.badgeKind === 2 ? Tokens.accentGreen : Tokens.accentRed
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            // Nothing last month.
                            Rectangle {
                                objectName: "newBadge"
                                visible: categoryRow.modelData.badgeKind === 3
                                width: newText.implicitWidth + 8
                                height: newText.implicitHeight + 2
                                radius: 4
                                color: Qt.alpha(Tokens.accentBlue, 0.12)
                                anchors.verticalCenter: parent.verticalCenter

                                Text {
                                    id: newText
                                    anchors.centerIn: parent
                                    text: "New"
                                    font.pixelSize: 8
                                    font.weight: Font.Medium
                                    color: Tokens.accentBlue
                                }
                            }
                        }
                    }
                }

                Divider {
                    visible: root.model.showsPeople
                }

                // For whom.
                Column {
                    objectName: "byPerson"
                    visible: root.model.showsPeople
                    width: parent.width
                    spacing: 8

                    SectionHeader {
                        title: "For whom"
                        amount: root.model.personTotalText
                    }
                    EmptyLine {
                        visible: root.model.personRows.length === 0
                    }
                    Repeater {
                        model: root.model.personRows

                        CategoryProgressBar {
                            required property var modelData

                            width: parent.width
                            icon: modelData.icon
                            label: modelData.label
                            amount: modelData.amount
                            percentage: modelData.share
                            fraction: modelData.fraction
                            color: Tokens.hueColors[modelData.hue]
                        }
                    }
                }
            }
        }
    }
}
