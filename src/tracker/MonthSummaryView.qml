import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Tracker

// The displayed month's figures under their controls: the account and currency picks, the currency hint,
// the eye that hides amounts, the notice about foreign-currency accounts, then Income, Spent and Balance.
ColumnLayout {
    id: root

    required property MonthSummary summary

    spacing: 4

    component FigureCell: Column {
        property string title
        property string value
        property color valueColor: SystemColors.primary
        property int weight: Font.DemiBold

        spacing: 2
        Layout.fillWidth: true
        Layout.preferredWidth: 1

        Text {
            text: parent.title
            font.pixelSize: 10
            color: SystemColors.secondary
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
        }
        Text {
            objectName: "figureValue"
            text: parent.value
            font.pixelSize: 12
            font.weight: parent.weight
            color: parent.valueColor
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 7
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }

    RowLayout {
        objectName: "summaryControls"
        spacing: 6
        Layout.fillWidth: true

        MenuChip {
            objectName: "accountMenu"
            symbol: "creditcard"
            symbolColor: root.summary.accountPicked ? Tokens.hueColors[root.summary.accountHue] : SystemColors.secondary
            title: root.summary.accountLabel
            active: root.summary.accountPicked
            titleMedium: root.summary.accountPicked
            maximumTitleWidth: 78
            opensUpward: true
            help: "Show one account's day and figures"
            choices: [{ title: "All accounts" }].concat(root.summary.accounts.map(a => ({ title: a.name, hue: a.hue })))
            onChosen: index => root.summary.pickAccount(index)
        }
        MenuChip {
            objectName: "currencyMenu"
            visible: root.summary.showsCurrencyMenu
            symbol: "banknote"
            title: root.summary.currencyLabel
            active: root.summary.currencyPicked
            opensUpward: true
            help: "Show the figures in one currency"
            choices: root.summary.currencies
            onChosen: index => root.summary.pickCurrency(root.summary.currencies[index])
        }
        Item {
            objectName: "currencyHintIcon"
            visible: root.summary.showsCurrencyMenu
            implicitWidth: 16
            implicitHeight: 16
            activeFocusOnTab: true
            Keys.onReturnPressed: root.summary.toggleCurrencyHint()
            Keys.onEnterPressed: root.summary.toggleCurrencyHint()
            Keys.onSpacePressed: root.summary.toggleCurrencyHint()
            Accessible.role: Accessible.Button
            Accessible.name: "About currency totals"
            Accessible.onPressAction: root.summary.toggleCurrencyHint()

            FocusRing {
                objectName: "focusRing"
                anchors.margins: -1
                cornerRadius: 8
            }

            SymbolImage {
                anchors.centerIn: parent
                name: "info.circle"
                size: 10
                color: SystemColors.tertiary
            }
            MouseArea {
                id: hintMouse
                anchors.fill: parent
                hoverEnabled: true
                onClicked: root.summary.toggleCurrencyHint()
            }
            ToolTip.visible: hintMouse.containsMouse && !hint.visible
            ToolTip.text: root.summary.hintText
            ToolTip.delay: 700

            Popup {
                id: hint
                objectName: "currencyHint"
                visible: root.summary.showCurrencyHint
                width: 240
                padding: 14
                margins: 6
                // A click on the icon toggles the hint itself.
                closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
                x: (parent.width - width) / 2
                y: -height - 6
                onClosed: root.summary.showCurrencyHint = false

                background: Rectangle {
                    radius: 10
                    color: SystemColors.windowBackground
                    border.width: 1
                    border.color: Tokens.borderChip
                }
                contentItem: Column {
                    spacing: 8

                    Text {
                        text: "One currency at a time"
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: SystemColors.primary
                    }
                    Text {
                        text: root.summary.hintText
                        font.pixelSize: 11
                        color: SystemColors.secondary
                        wrapMode: Text.WordWrap
                        width: hint.availableWidth
                    }
                }
            }
        }
        Item {
            Layout.fillWidth: true
        }
        HeaderIconButton {
            objectName: "amountsEye"
            implicitWidth: 22
            implicitHeight: 22
            symbol: root.summary.amountsShown ? "eye" : "eye.slash"
            symbolSize: 11
            color: root.summary.amountsShown ? SystemColors.secondary : Tokens.accentAmber
            help: root.summary.amountsShown ? "Hide amounts" : "Show amounts"
            onClicked: root.summary.toggleAmounts()
        }
    }

    Text {
        objectName: "currencyNotice"
        visible: root.summary.showsNotice
        text: root.summary.noticeText
        font.pixelSize: 9
        color: SystemColors.tertiary
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 7
        elide: Text.ElideRight
        maximumLineCount: 1
        Layout.fillWidth: true

        HoverHandler {
            id: noticeHover
        }
        ToolTip.visible: noticeHover.hovered
        ToolTip.text: "Existing foreign-currency accounts always show in their own currency. Turn multi-currency on in Settings to add more."
        ToolTip.delay: 700
    }

    RowLayout {
        objectName: "figures"
        spacing: 0
        Layout.fillWidth: true

        FigureCell {
            objectName: "incomeCell"
            title: "Income"
            value: root.summary.incomeText
            valueColor: Tokens.accentGreen
        }
        FigureCell {
            objectName: "spentCell"
            title: root.summary.spentTitle
            value: root.summary.spentText
        }
        FigureCell {
            objectName: "balanceCell"
            title: "Balance"
            value: root.summary.balanceText
            weight: Font.Bold
        }
    }
}
