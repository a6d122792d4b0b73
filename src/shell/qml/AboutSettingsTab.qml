import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Shell

// The About tab: who the app is, what's new, feedback, updates, and the configured links.
Item {
    id: tab

    required property AboutSettingsView about

    implicitWidth: 480
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 0

        AppIconView {
            size: 76
            Layout.topMargin: 32
            Layout.alignment: Qt.AlignHCenter
        }
        Text {
            text: tab.about.name
            textFormat: Text.PlainText
            font.pixelSize: 17
            font.weight: Font.DemiBold
            color: SystemColors.primary
            Layout.topMargin: 12
            Layout.alignment: Qt.AlignHCenter
        }
        TextEdit {
            objectName: "version"
            text: tab.about.versionText
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            font.pixelSize: 11
            color: SystemColors.secondary
            selectionColor: Tokens.textSelection
            selectedTextColor: "white"
            Layout.topMargin: 3
            Layout.alignment: Qt.AlignHCenter
        }
        Text {
            text: "Free \u2014 no subscription, no locked features"
            font.pixelSize: 11
            // The tertiary label colour reads at about 1.5:1 on the light window; these read at 4.5:1 or more.
            color: Appearance.dark ? SystemColors.secondary : Qt.rgba(0, 0, 0, 0.62)
            Layout.topMargin: 2
            Layout.alignment: Qt.AlignHCenter
        }

        Row {
            spacing: 10
            Layout.topMargin: 20
            Layout.alignment: Qt.AlignHCenter

            SecondaryButtonStyle {
                objectName: "whatsNew"
                visible: tab.about.showsWhatsNew
                text: "What's New"
                font.pixelSize: 13
                height: Math.max(22, implicitHeight)
                onClicked: tab.about.showWhatsNew()
            }
            SecondaryButtonStyle {
                objectName: "sendFeedback"
                text: "Send Feedback\u2026"
                font.pixelSize: 13
                height: Math.max(22, implicitHeight)
                onClicked: tab.about.showFeedback()
            }
            SecondaryButtonStyle {
                objectName: "checkForUpdates"
                visible: tab.about.showsUpdateCheck
                text: tab.about.updateButtonTitle
                font.pixelSize: 13
                height: Math.max(22, implicitHeight)
                onClicked: tab.about.checkForUpdates()
            }
        }

        Rectangle {
            Layout.topMargin: 20
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: SystemColors.quaternary
        }

        Row {
            objectName: "links"
            spacing: 24
            height: Math.max(implicitHeight, 16)
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            Layout.alignment: Qt.AlignHCenter

            Repeater {
                model: tab.about.links

                AbstractButton {
                    id: link

                    required property var modelData

                    objectName: "link"
                    text: modelData.title
                    hoverEnabled: true
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Link
                    Accessible.name: text
                    ToolTip.visible: hovered && modelData.help.length > 0
                    ToolTip.delay: 600
                    ToolTip.text: modelData.help
                    onClicked: Qt.openUrlExternally(modelData.url)

                    HoverHandler {
                        cursorShape: Qt.PointingHandCursor
                    }

                    contentItem: Row {
                        spacing: 4

                        SymbolImage {
                            name: link.modelData.symbol
                            size: 12
                            color: Tokens.accentBlue
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Text {
                            text: link.text
                            textFormat: Text.PlainText
                            font.pixelSize: 12
                            font.underline: link.hovered || (link.activeFocus && FocusVisibility.keyboard)
                            color: Tokens.accentBlue
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                    background: Item {}
                }
            }
        }
    }
}
