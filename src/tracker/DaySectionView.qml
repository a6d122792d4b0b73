import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Tracker

// The selected day: its heading with the person filter and Add, the day's totals, then its transactions, the
// empty text, or the prompt to make a first account. Without a section (a page waiting for its next day) it
// shows nothing and holds no rows.
ColumnLayout {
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

    ListView {
        objectName: "dayList"
        visible: root.showsList
        clip: true
        spacing: 2
        leftMargin: 2
        rightMargin: 2
        topMargin: 4
        bottomMargin: 4
        boundsBehavior: Flickable.StopAtBounds
        cacheBuffer: 0
        model: root.section?.transactions ?? null
        Layout.fillWidth: true
        Layout.fillHeight: true
        ScrollBar.vertical: ScrollBar {}

        delegate: TransactionRow {
            required property var model
            required property int index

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
