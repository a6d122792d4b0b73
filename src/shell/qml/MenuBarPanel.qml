import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Shell

// The floating panel: the route host's screens above a footer bar, on a translucent rounded surface.
Window {
    id: panel

    required property AppState appState
    // The route host; the panel keeps it for the whole run.
    property alias content: contentSlot.data

    width: 332
    height: 600
    minimumWidth: 332
    maximumWidth: 332
    minimumHeight: 600
    maximumHeight: 600
    color: "transparent"
    title: appState.name

    AppShortcuts {}

    GlassSurface {
        anchors.fill: parent
        cornerRadius: 16
        veil: SystemColors.windowBackground
        veilOpacity: 0.88

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            Label {
                objectName: "dataFileWarning"
                visible: text.length > 0
                text: panel.appState.expenses.dataFileWarning
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: SystemColors.red
                font.pixelSize: 11
                font.weight: Font.Medium
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
                Layout.margins: 8
            }

            Label {
                objectName: "dataFileProblem"
                visible: text.length > 0
                text: panel.appState.expenses.dataFileProblem
                textFormat: Text.PlainText
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                color: SystemColors.secondary
                font.pixelSize: 10
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
                Layout.leftMargin: 8
                Layout.rightMargin: 8
                Layout.topMargin: -6
                Layout.bottomMargin: 8
            }

            Item {
                id: contentSlot
                objectName: "trackerSlot"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true

                RouteHost {
                    anchors.fill: parent
                    store: panel.appState.expenses
                    preferences: panel.appState.preferences
                }
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: Tokens.borderChip
            }

            Item {
                id: footer
                objectName: "footer"
                Layout.fillWidth: true
                Layout.preferredHeight: footerRow.implicitHeight + 16

                // While pinned the bar moves the panel.
                DragHandler {
                    enabled: panel.appState.panelPinned
                    target: null
                    onActiveChanged: if (active) panel.startSystemMove()
                }

                RowLayout {
                    id: footerRow
                    anchors.fill: parent
                    anchors.leftMargin: 12
                    anchors.rightMargin: 12
                    anchors.topMargin: 8
                    anchors.bottomMargin: 8
                    spacing: 8

                    AppIconView {
                        size: 18
                    }
                    Label {
                        text: panel.appState.name
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        font.weight: Font.Medium
                        color: SystemColors.primary
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                    FooterButton {
                        objectName: "pinButton"
                        readonly property bool pinned: panel.appState.panelPinned
                        symbol: pinned ? "pin.fill" : "pin"
                        symbolColor: pinned ? SystemColors.primary : SystemColors.secondary
                        text: pinned ? "Unpin the panel" : "Pin the panel on top"
                        help: pinned ? "Stop keeping the panel on top. Drag this bar to move the panel."
                                     : "Keep the panel on top of other windows"
                        onClicked: panel.appState.panelPinned = !panel.appState.panelPinned
                    }
                    FooterButton {
                        objectName: "appearanceButton"
                        readonly property bool dark: panel.appState.preferences.darkMode
                        symbol: dark ? "moon.fill" : "sun.max"
                        help: dark ? "Switch to Light Mode" : "Switch to Dark Mode"
                        onClicked: panel.appState.setDarkMode(!dark)
                    }
                    FooterButton {
                        objectName: "quitButton"
                        symbol: "power"
                        help: "Quit " + panel.appState.name
                        onClicked: panel.appState.quit()
                    }
                    FooterButton {
                        objectName: "settingsButton"
                        symbol: "gearshape"
                        text: "Settings"
                        help: "Settings"
                        showsDot: panel.appState.updates.updateAvailable
                        onClicked: panel.appState.showSettings()
                    }
                }
            }
        }
    }
}
