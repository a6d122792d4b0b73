import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Tracker

// The selected day: its heading with the person filter and Add, the day's totals, then its transactions, the
// empty text, or the prompt to make a first account. Without a section (a page waiting for its next day) it
// shows nothing and holds no rows.
FocusScope {
    id: root

    property DaySection section: null
    // What the page shows of its section; nothing without one.
    readonly property string dayTitle: section?.title ?? ""
    readonly property bool showsPersonMenu: section?.showsPersonMenu ?? false
    readonly property string personFilterLabel: section?.personFilterLabel ?? ""
    readonly property bool personFilterActive: section?.personFilterActive ?? false
    readonly property string expenseTotal: section?.expenseTotal ?? ""
    readonly property string incomeTotal: section?.incomeTotal ?? ""
    readonly property string saveError: section?.saveError ?? ""
    readonly property bool showsNoAccountsPrompt: section?.showsNoAccountsPrompt ?? false
    readonly property bool showsList: section?.showsList ?? false
    readonly property string emptyText: section?.emptyText ?? ""
    readonly property var personNames: section?.personNames ?? []

    // Whether `item` stands for the day: one of its rows, or Add (or the prompt's button) while it has none.
    function holdsDay(item) {
        for (let up = item; up; up = up.parent) {
            if (up === dayList)
                return true
        }
        return !showsList && (item === addButton || item === addAccountButton)
    }

    // Gives the keyboard to the day: its current row, else Add (or the prompt's button), with the ring shown.
    function takeFocus() {
        settling.restart()
        placeFocus()
    }
    function placeFocus() {
        if (showsList)
            dayList.takeFocus()
        else if (showsNoAccountsPrompt)
            addAccountButton.forceActiveFocus(Qt.TabFocusReason)
        else
            addButton.forceActiveFocus(Qt.TabFocusReason)
    }

    // A day's rows arrive a moment after its page does, and the list hides when its last row goes: the
    // keyboard given to the day follows what it shows.
    onShowsListChanged: if (root.activeFocus && (settling.running || !showsList)) root.placeFocus()
    onShowsNoAccountsPromptChanged: if (root.activeFocus && settling.running) root.placeFocus()
    Timer {
        id: settling
        interval: 1000
    }

    ColumnLayout {
    anchors.fill: parent
    spacing: 0

    RowLayout {
        objectName: "dayHeader"
        spacing: 6
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: 6
        Layout.bottomMargin: 6

        Text {
            objectName: "dayTitle"
            text: root.dayTitle
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: SystemColors.primary
            elide: Text.ElideRight
            maximumLineCount: 1
            Layout.fillWidth: true
            // The day stays whole beside a long name chosen in the person menu, which gives way first.
            Layout.minimumWidth: Math.min(Math.ceil(implicitWidth), 120)
        }
        MenuChip {
            objectName: "personFilterMenu"
            visible: root.showsPersonMenu
            symbol: "person.2"
            title: root.personFilterLabel
            active: root.personFilterActive
            help: "Filter by who the spending is for"
            choices: ["All", "Self"].concat(root.personNames)
            onChosen: index => root.section.pickPersonFilter(index)
        }
        SecondaryButtonStyle {
            id: addButton
            objectName: "addButton"
            text: "Add"
            symbol: "plus"
            font.pixelSize: 11
            onClicked: root.section.add()
        }
    }

    RowLayout {
        objectName: "dayTotals"
        visible: root.expenseTotal !== "" || root.incomeTotal !== ""
        spacing: 6
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.bottomMargin: 4

        Text {
            visible: root.expenseTotal !== ""
            text: root.expenseTotal
            font.pixelSize: 11
            font.weight: Font.Medium
            color: Tokens.accentRed
        }
        Text {
            visible: root.incomeTotal !== ""
            text: root.incomeTotal
            font.pixelSize: 11
            font.weight: Font.Medium
            color: Tokens.accentGreen
        }
        Item {
            Layout.fillWidth: true
        }
    }

    Text {
        objectName: "saveError"
        visible: text !== ""
        text: root.saveError
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.pixelSize: 11
        color: SystemColors.red
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.bottomMargin: 4
    }

    ColumnLayout {
        objectName: "noAccountsPrompt"
        visible: root.showsNoAccountsPrompt
        spacing: 6
        Layout.fillWidth: true
        Layout.topMargin: 14
        Layout.bottomMargin: 14

        // The texts fill the section's width, centred: a column only as wide as its widest line would sit at
        // the left edge.
        Text {
            objectName: "noAccountsTitle"
            text: "No accounts yet"
            font.pixelSize: 12
            font.weight: Font.Medium
            color: SystemColors.primary
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
        Text {
            text: "Create one to start recording."
            font.pixelSize: 11
            color: SystemColors.secondary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
        }
        SecondaryButtonStyle {
            id: addAccountButton
            objectName: "addAccountButton"
            text: "Add account"
            onClicked: root.section.addAccount()
            Layout.alignment: Qt.AlignHCenter
        }
    }

    Item {
        objectName: "emptyDay"
        visible: !root.showsNoAccountsPrompt && !root.showsList
        Layout.fillWidth: true
        Layout.fillHeight: true

        Column {
            anchors.centerIn: parent
            spacing: 8

            SymbolImage {
                name: "calendar"
                size: 32
                color: Tokens.ghostIcon
                anchors.horizontalCenter: parent.horizontalCenter
            }
            Text {
                objectName: "emptyText"
                text: root.emptyText
                font.pixelSize: 11
                color: SystemColors.secondary
                anchors.horizontalCenter: parent.horizontalCenter
            }
        }
    }

    RowList {
        id: dayList
        objectName: "dayList"
        visible: root.showsList
        topMargin: 4
        bottomMargin: 4
        cacheBuffer: 0
        model: root.section?.transactions ?? null
        Layout.fillWidth: true
        Layout.fillHeight: true

        delegate: TransactionRow {
            required property var model
            required index

            focus: ListView.isCurrentItem
            width: ListView.view.width - 4
            symbol: model.symbol
            hue: model.hue
            title: model.title
            subtitle: model.subtitle
            amountText: model.amountText
            tone: model.tone
            transferBadge: model.transferBadge
            onEditRequested: root.section.edit(index)
            onDeleteRequested: root.section.remove(index)
        }
    }

    // Keeps the prompt and the header at the top when nothing else fills the section.
    Item {
        visible: root.showsNoAccountsPrompt
        Layout.fillHeight: true
    }
}
}
