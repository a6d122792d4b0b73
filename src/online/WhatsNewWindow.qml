import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Window
import Pennyloft.Design
import Pennyloft.Online

// The release notes: a heading, the releases one block each, and the footer's buttons.
Window {
    id: window

    required property WhatsNewView view

    // The badge colours are the desktop's standard green, blue and orange.
    function tint(tag) {
        switch (tag) {
        case "new": return SystemColors.green
        case "fixed": return SystemColors.orange
        default: return SystemColors.blue
        }
    }

    title: "What's New"
    width: 460
    height: 440
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height
    flags: Qt.Window | Qt.CustomizeWindowHint | Qt.WindowTitleHint | Qt.WindowCloseButtonHint
    color: SystemColors.windowBackground

    AppShortcuts {}
    Shortcut {
        sequences: ["Return", "Enter"]
        onActivated: window.view.close()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Text {
            objectName: "heading"
            text: window.view.title
            textFormat: Text.PlainText
            font.pixelSize: 22
            font.weight: Font.Medium
            color: SystemColors.primary
            elide: Text.ElideRight
            Layout.fillWidth: true
            Layout.leftMargin: 28
            Layout.rightMargin: 28
            Layout.topMargin: 20
            Layout.bottomMargin: 14
        }

        ScrollView {
            id: scroll
            objectName: "releaseList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            // The bar stays in view whenever there is more to scroll to.
            ScrollBar.vertical: ScrollBar {
                parent: scroll
                x: scroll.width - width
                height: scroll.availableHeight
                policy: size < 1 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
            }
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

            Column {
                width: scroll.availableWidth
                spacing: 20
                bottomPadding: 12

                Text {
                    objectName: "emptyMessage"
                    visible: window.view.releases.length === 0
                    x: 28
                    width: parent.width - 56
                    text: window.view.emptyMessage
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    color: SystemColors.secondary
                    wrapMode: Text.Wrap
                }

                Repeater {
                    model: window.view.releases

                    Column {
                        id: release
                        objectName: "release"
                        required property var modelData
                        x: 28
                        width: parent.width - 56
                        spacing: 8

                        Row {
                            objectName: "releaseHeading"
                            visible: window.view.showsReleaseHeadings
                            spacing: 8

                            Text {
                                id: versionText
                                text: release.modelData.version
                                textFormat: Text.PlainText
                                font.pixelSize: 14
                                font.weight: Font.DemiBold
                                color: SystemColors.primary
                            }
                            Text {
                                anchors.baseline: versionText.baseline
                                text: release.modelData.date
                                textFormat: Text.PlainText
                                font.pixelSize: 12
                                color: SystemColors.tertiary
                            }
                        }

                        Repeater {
                            model: release.modelData.items

                            Item {
                                id: itemRow
                                required property var modelData
                                width: release.width
                                implicitHeight: Math.max(badge.height, itemText.y + itemText.implicitHeight)
                                height: implicitHeight

                                Rectangle {
                                    id: badge
                                    objectName: "badge"
                                    // On the first line of the text.
                                    y: itemText.y + itemText.baselineOffset - badgeLabel.y - badgeLabel.baselineOffset
                                    width: badgeLabel.implicitWidth + 12
                                    height: badgeLabel.implicitHeight + 4
                                    radius: height / 2
                                    color: {
                                        const tint = window.tint(itemRow.modelData.tag)
                                        return Qt.rgba(tint.r, tint.g, tint.b, 0.16)
                                    }

                                    Text {
                                        id: badgeLabel
                                        x: 6
                                        y: 2
                                        text: itemRow.modelData.label
                                        textFormat: Text.PlainText
                                        font.pixelSize: 10
                                        font.weight: Font.DemiBold
                                        color: window.tint(itemRow.modelData.tag)
                                    }
                                }
                                Text {
                                    id: itemText
                                    objectName: "itemText"
                                    x: badge.width + 8
                                    y: Math.max(0, badgeLabel.y + badgeLabel.baselineOffset - baselineOffset)
                                    width: parent.width - x
                                    text: itemRow.modelData.text
                                    textFormat: Text.PlainText
                                    font.pixelSize: 13
                                    color: SystemColors.primary
                                    wrapMode: Text.Wrap
                                }
                            }
                        }
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 28
            Layout.rightMargin: 28
            Layout.topMargin: 18
            Layout.bottomMargin: 18

            SecondaryButtonStyle {
                objectName: "openInBrowser"
                visible: window.view.hasPageURL
                text: "Open in Browser"
                onClicked: window.view.openPage()
            }
            Item { Layout.fillWidth: true }
            PrimaryButtonStyle {
                objectName: "done"
                text: "Done"
                onClicked: window.view.close()
            }
        }
    }
}
