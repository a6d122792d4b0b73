import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Insights

// The dashboard of the month the calendar displays: the header, the account menu, then a scrolling body of
// four cards, the insights and the month's transactions grouped by account. Only the rows scrolled into
// sight are built. Tab goes between the rows and the account menu; Up and Down move through the rows,
// Return shows the row's day, the menu key opens its Edit and Delete.
FocusScope {
    id: root

    required property QtObject tracker
    readonly property DashboardModel dashboard: dashboard
    // An open menu closes with Escape before the screen does.
    readonly property bool holdsEscape: accountMenu.menuOpen || (list.currentItem !== null && list.currentItem.menuOpen === true)

    DashboardModel {
        id: dashboard
        tracker: root.tracker
    }

    // The keyboard starts on the rows, or on Back while there are none.
    Component.onCompleted: list.count > 0 ? list.forceActiveFocus() : header.focusBack()

    component StatCard: Rectangle {
        id: card

        property string value
        property string label
        property color tint

        objectName: "statCard"
        radius: 12
        color: Tokens.fillSubtle
        implicitHeight: cardColumn.implicitHeight + 24
        Layout.fillWidth: true
        Layout.minimumWidth: 10
        Layout.preferredWidth: 1
        Accessible.role: Accessible.StaticText
        Accessible.name: label + ": " + value

        Column {
            id: cardColumn
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 12
            spacing: 4

            Text {
                objectName: "cardValue"
                width: parent.width
                height: 19
                text: card.value
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: card.tint
                maximumLineCount: 1
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 9
                verticalAlignment: Text.AlignVCenter
            }
            Text {
                objectName: "cardLabel"
                text: card.label
                font.pixelSize: 10
                color: Tokens.textSecondary
            }
        }
    }

    component InsightRow: RowLayout {
        id: insightRow

        property string symbol
        property color tint
        property string label
        property string value
        // The start of the value that gives way to the rest of it (a category's name before its amount).
        property string name: ""

        objectName: "insightRow"
        spacing: 10
        height: 30
        width: parent ? parent.width : implicitWidth
        Accessible.role: Accessible.StaticText
        Accessible.name: label + ": " + value

        Item {
            Layout.preferredWidth: 20
            Layout.leftMargin: 2
            Layout.preferredHeight: 30
            SymbolImage {
                anchors.centerIn: parent
                name: insightRow.symbol
                size: 11
                color: insightRow.tint
            }
        }
        Text {
            text: insightRow.label
            font.pixelSize: 12
            font.weight: Font.Medium
            color: SystemColors.primary
            Layout.minimumWidth: Math.ceil(implicitWidth)
        }
        Item {
            Layout.fillWidth: true
            Layout.minimumWidth: 4
        }
        // The name and the rest of the value read as one text, as "Dec 18 · 9 entries" does; only the name
        // gives way.
        RowLayout {
            spacing: 0
            Layout.fillWidth: true
            Layout.minimumWidth: insightValue.Layout.minimumWidth
            Layout.maximumWidth: Math.ceil(insightName.implicitWidth) + insightValue.Layout.minimumWidth
            Layout.rightMargin: 2

            Text {
                id: insightName
                objectName: "insightName"
                visible: insightRow.name !== ""
                text: insightRow.name
                font.pixelSize: 11
                color: Tokens.textSecondary
                elide: Text.ElideRight
                maximumLineCount: 1
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                Layout.maximumWidth: Math.ceil(implicitWidth)

                HoverHandler {
                    id: insightNameHover
                }
                ToolTip.visible: truncated && insightNameHover.hovered
                ToolTip.text: text
                ToolTip.delay: 700
            }
            Text {
                id: insightValue
                objectName: "insightValue"
                text: insightRow.value.slice(insightRow.name.length)
                font.pixelSize: 11
                color: Tokens.textSecondary
                maximumLineCount: 1
                Layout.minimumWidth: Math.ceil(implicitWidth)
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ScreenHeader {
            id: header
            objectName: "dashboardHeader"
            title: dashboard.title
            onClose: root.tracker.close()
            Layout.fillWidth: true
        }

        RowLayout {
            spacing: 0
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 8
            Layout.bottomMargin: 8

            Item {
                Layout.fillWidth: true
            }
            MenuChip {
                id: accountMenu
                objectName: "accountMenu"
                symbol: "creditcard"
                symbolColor: dashboard.accountPicked ? Tokens.hueColors[dashboard.accountHue] : SystemColors.secondary
                title: dashboard.accountLabel
                active: dashboard.accountPicked
                titleMedium: dashboard.accountPicked
                maximumTitleWidth: 110
                help: "Show one account's month"
                choices: dashboard.accountChoices
                onChosen: index => dashboard.pickAccount(index)
            }
        }

        ListView {
            id: list
            objectName: "dashboardList"
            clip: true
            focus: true
            activeFocusOnTab: count > 0
            spacing: 2
            leftMargin: 16
            rightMargin: 16
            topMargin: 8
            bottomMargin: 12
            currentIndex: -1
            keyNavigationEnabled: true
            highlightMoveDuration: 0
            boundsBehavior: Flickable.StopAtBounds
            model: dashboard.rows
            Layout.fillWidth: true
            Layout.fillHeight: true
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            // Until Down reaches a row, the ring is around the rows, as far as they are in sight, so the
            // keyboard's place shows at once: not around the cards and insights above them, nor the empty
            // scroll area under them.
            FocusRing {
                objectName: "listFocusRing"
                parent: list
                // The rows' top and end in the view: below the header, to the end of the content.
                readonly property real rowsTop: list.headerItem ? list.headerItem.y + list.headerItem.height - list.contentY : 0
                readonly property real rowsEnd: list.originY + list.contentHeight - list.contentY
                focused: list.activeFocus && list.currentIndex < 0 && list.count > 0
                anchors.fill: undefined
                x: list.leftMargin - 4
                y: Math.max(2, rowsTop - 4)
                width: list.width - list.leftMargin - list.rightMargin + 8
                height: Math.max(0, Math.min(list.height - 2, rowsEnd + 4) - y)
                radius: 8
            }
            // A Tab that reaches the list brings its first row into sight, where the ring is.
            onActiveFocusChanged: if (activeFocus && currentIndex < 0 && count > 0) positionViewAtIndex(0, ListView.Contain)
            onCountChanged: if (count === 0 && activeFocus) header.focusBack()

            // The header's top, below the list's top margin, as a change of the rows also places it
            // (positionViewAtBeginning() leaves the margin out).
            function toTop() {
                contentY = originY - topMargin
            }

            // Up and Down reach the rows, starting at the first.
            Keys.onUpPressed: event => {
                if (currentIndex > 0)
                    decrementCurrentIndex()
                else
                    toTop()
            }
            Keys.onDownPressed: {
                if (currentIndex < count - 1)
                    incrementCurrentIndex()
            }
            Keys.onReturnPressed: if (currentIndex >= 0) dashboard.selectRow(currentIndex)
            Keys.onEnterPressed: if (currentIndex >= 0) dashboard.selectRow(currentIndex)
            Keys.onMenuPressed: if (currentItem) currentItem.openMenu(undefined, undefined, list)
            Keys.onPressed: event => {
                if (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier) && currentItem) {
                    currentItem.openMenu(undefined, undefined, list)
                    event.accepted = true
                }
            }

            header: Column {
                width: list.width - list.leftMargin - list.rightMargin
                spacing: 10
                bottomPadding: 10

                // The cards stay in sight while the figures arrive and change, until the keyboard moves on.
                onHeightChanged: if (list.currentIndex < 0) list.toTop()

                GridLayout {
                    objectName: "cards"
                    width: parent.width
                    columns: 2
                    columnSpacing: 8
                    rowSpacing: 8

                    StatCard {
                        value: dashboard.transactionsText
                        label: "Transactions"
                        tint: Tokens.textPrimary
                    }
                    StatCard {
                        value: dashboard.incomeText
                        label: "Income"
                        tint: Tokens.accentGreen
                    }
                    StatCard {
                        value: dashboard.spentText
                        label: "Spent"
                        tint: dashboard.spentTinted ? Tokens.accentRed : Tokens.textPrimary
                    }
                    StatCard {
                        value: dashboard.averageText
                        label: "Avg per expense"
                        tint: Tokens.textPrimary
                    }
                }

                Column {
                    objectName: "insights"
                    visible: dashboard.showsInsights
                    width: parent.width
                    spacing: 8

                    Text {
                        text: "Insights"
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                        color: Tokens.textSecondary
                        bottomPadding: 4
                    }
                    Repeater {
                        model: dashboard.insights

                        InsightRow {
                            required property var modelData
                            symbol: modelData.symbol
                            tint: modelData.tint === "hue" ? Tokens.hueColors[modelData.hue]
                                : modelData.tint === "green" ? Tokens.accentGreen
                                : modelData.tint === "amber" ? Tokens.accentAmber : Tokens.accentBlue
                            label: modelData.label
                            value: modelData.value
                            name: modelData.name
                        }
                    }
                }

                // One account's name gives way to the count.
                RowLayout {
                    objectName: "listHeader"
                    width: parent.width
                    spacing: 0

                    Text {
                        objectName: "listHeaderLead"
                        visible: text !== ""
                        text: dashboard.listHeaderLead
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                        color: Tokens.textSecondary
                        bottomPadding: 4
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        Layout.fillWidth: true
                        Layout.maximumWidth: Math.ceil(implicitWidth)

                        HoverHandler {
                            id: listHeaderHover
                        }
                        ToolTip.visible: truncated && listHeaderHover.hovered
                        ToolTip.text: text
                        ToolTip.delay: 700
                    }
                    Text {
                        objectName: "listHeaderCount"
                        text: dashboard.listHeader.slice(dashboard.listHeaderLead.length)
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                        color: Tokens.textSecondary
                        bottomPadding: 4
                        maximumLineCount: 1
                        Layout.minimumWidth: Math.ceil(implicitWidth)
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                }

                Text {
                    objectName: "saveError"
                    visible: text !== ""
                    width: parent.width
                    text: dashboard.saveError
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font.pixelSize: 11
                    color: SystemColors.red
                }

                Column {
                    objectName: "emptyState"
                    visible: dashboard.emptyText !== ""
                    width: parent.width
                    spacing: 8
                    topPadding: 24
                    bottomPadding: 24

                    SymbolImage {
                        name: "calendar"
                        size: 32
                        color: Tokens.ghostIcon
                        anchors.horizontalCenter: parent.horizontalCenter
                    }
                    Text {
                        objectName: "emptyText"
                        width: parent.width
                        text: dashboard.emptyText
                        font.pixelSize: 11
                        color: SystemColors.secondary
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                    }
                }
            }

            section.property: "group"
            section.delegate: RowLayout {
                id: groupHeader

                required property string section
                readonly property var group: dashboard.groups[Number(section)] || ({})

                objectName: "groupHeader"
                width: ListView.view.width - ListView.view.leftMargin - ListView.view.rightMargin
                height: 26 + (Number(section) > 0 ? 10 : 0)
                spacing: 8

                Item {
                    Layout.preferredWidth: 18
                    Layout.leftMargin: 2
                    Layout.alignment: Qt.AlignBottom
                    Layout.bottomMargin: 6
                    implicitHeight: 14
                    SymbolImage {
                        anchors.centerIn: parent
                        name: groupHeader.group.hasAccount === false ? "exclamationmark.circle" : "creditcard"
                        size: 11
                        color: groupHeader.group.hasAccount === false ? Tokens.accentAmber : Tokens.accentBlue
                    }
                }
                Text {
                    objectName: "groupName"
                    text: groupHeader.group.name || ""
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: SystemColors.primary
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    Layout.alignment: Qt.AlignBottom
                    Layout.bottomMargin: 6
                    Layout.fillWidth: true
                    // The layout rounds widths down to whole pixels: a fraction short, the name would elide.
                    Layout.maximumWidth: Math.ceil(implicitWidth)

                    HoverHandler {
                        id: groupNameHover
                    }
                    ToolTip.visible: truncated && groupNameHover.hovered
                    ToolTip.text: text
                    ToolTip.delay: 700
                }
                Item {
                    Layout.fillWidth: true
                    Layout.minimumWidth: 4
                }
                Text {
                    objectName: "groupSummary"
                    text: groupHeader.group.summary || ""
                    font.pixelSize: 10
                    color: Tokens.textSecondary
                    maximumLineCount: 1
                    // The figures keep their width; the account's name gives way.
                    Layout.minimumWidth: Math.ceil(implicitWidth)
                    Layout.alignment: Qt.AlignBottom
                    Layout.bottomMargin: 6
                    Layout.rightMargin: 2
                }
            }

            delegate: TransactionRow {
                required property var model
                required property int index
                readonly property bool current: ListView.isCurrentItem && list.activeFocus

                showsWholeTitle: current
                width: ListView.view.width - ListView.view.leftMargin - ListView.view.rightMargin
                symbol: model.symbol
                hue: model.hue
                title: model.title
                subtitle: model.subtitle
                amountText: model.amountText
                tone: model.tone
                dateLabel: model.dateLabel
                tapAction: () => dashboard.selectRow(index)
                onEditRequested: dashboard.editRow(index)
                onDeleteRequested: {
                    // The list keeps its place at the current row once the rows are made again: for the
                    // last row that is the one above it, as for any other it is the row that moves up.
                    if (index === ListView.view.count - 1 && index > 0)
                        ListView.view.currentIndex = index - 1
                    dashboard.removeRow(index)
                }
                // A row whose menu is open is the current one, so that Escape closes the menu first.
                onMenuOpenChanged: if (menuOpen) ListView.view.currentIndex = index

                FocusRing {
                    focused: parent.current
                    anchors.margins: 0
                    radius: 6
                }
            }
        }
    }
}
