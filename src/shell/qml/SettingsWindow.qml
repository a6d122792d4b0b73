import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Window
import Pennyloft.Design
import Pennyloft.Online
import Pennyloft.Shell

// The Settings window: a bar of tabs over the shown tab, as tall as that tab needs.
Window {
    id: window

    required property AppState appState
    required property SettingsView view
    required property GeneralSettingsView general
    required property AboutSettingsView about
    // None while the AI tab is not shown.
    required property AISettingsView ai

    readonly property Item shownPage: view.tabName === "general" ? generalTab
                                      : view.tabName === "about" ? aboutTab : aiTab
    readonly property int fittingHeight: tabBar.height + divider.height + Math.max(shownPage.implicitHeight, 200)

    title: appState.name + " Settings"
    width: 480
    minimumWidth: 480
    maximumWidth: 480
    flags: Qt.Window | Qt.CustomizeWindowHint | Qt.WindowTitleHint | Qt.WindowCloseButtonHint
    color: SystemColors.windowBackground

    // The limits move out of the way before the height changes.
    function fit() {
        const target = fittingHeight
        minimumHeight = Math.min(minimumHeight, target)
        maximumHeight = Math.max(maximumHeight, target)
        height = target
        minimumHeight = target
        maximumHeight = target
    }
    onFittingHeightChanged: fit()
    Component.onCompleted: fit()

    // The window opens on the shown tab's first control.
    onVisibleChanged: if (visible) focusFirstControl()
    function focusFirstControl() {
        const first = shownPage.nextItemInFocusChain(true)
        for (let up = first; up; up = up.parent) {
            if (up === shownPage) {
                first.forceActiveFocus(Qt.TabFocusReason)
                return
            }
        }
    }

    AppShortcuts {}
    ToolTipAppearance {}
    // Escape closes the window, as it does a dialog; an open menu of a tab takes it first.
    Shortcut {
        sequence: "Escape"
        onActivated: window.close()
    }

    Row {
        id: tabBar
        objectName: "tabBar"
        anchors.horizontalCenter: parent.horizontalCenter
        topPadding: 6
        bottomPadding: 6
        spacing: 4

        Repeater {
            model: window.view.tabs

            AbstractButton {
                id: tabButton

                required property var modelData
                readonly property bool selected: window.view.tabName === modelData.name

                objectName: "tab-" + modelData.title
                width: 68
                height: 50
                text: modelData.title
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.PageTab
                Accessible.name: text
                onClicked: window.view.selectTab(modelData.name)

                background: Rectangle {
                    radius: 6
                    color: tabButton.selected ? SystemColors.quaternary
                           : tabButton.hovered ? SystemColors.quinaryFill : "transparent"
                    border.width: tabButton.activeFocus && FocusVisibility.keyboard ? 2 : 0
                    border.color: Tokens.accentBlue
                }
                contentItem: Column {
                    spacing: 3
                    topPadding: 6

                    SymbolImage {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: tabButton.modelData.symbol
                        size: 18
                        color: tabButton.selected ? Tokens.accentBlue : SystemColors.secondary
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: tabButton.text
                        textFormat: Text.PlainText
                        font.pixelSize: 11
                        color: tabButton.selected ? Tokens.accentBlue : SystemColors.secondary
                    }
                }
            }
        }
    }

    Rectangle {
        id: divider
        anchors.top: tabBar.bottom
        width: parent.width
        height: 1
        color: SystemColors.quaternary
    }

    Item {
        anchors.top: divider.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        GeneralSettingsTab {
            id: generalTab
            objectName: "generalTab"
            width: parent.width
            visible: window.shownPage === generalTab
            general: window.general
        }
        Loader {
            id: aiTab
            objectName: "aiTab"
            width: parent.width
            active: window.ai !== null
            visible: active && window.shownPage === aiTab
            sourceComponent: AISettingsTab {
                ai: window.ai
            }
        }
        AboutSettingsTab {
            id: aboutTab
            objectName: "aboutTab"
            width: parent.width
            visible: window.shownPage === aboutTab
            about: window.about
        }
    }

    Connections {
        target: window.general
        function onPendingMultiCurrencyChanged() {
            if (window.general.pendingMultiCurrency)
                confirmation.open()
            else
                confirmation.close()
        }
    }

    Dialog {
        id: confirmation
        objectName: "multiCurrencyConfirmation"
        x: Math.round((window.width - width) / 2)
        y: Math.round((window.height - height) / 2)
        width: 340
        modal: true
        padding: 20
        closePolicy: Popup.CloseOnEscape
        // The keyboard goes back to the switch that asked.
        onClosed: {
            window.general.dismissMultiCurrency()
            generalTab.focusMultiCurrency()
        }

        background: Rectangle {
            radius: 12
            color: SystemColors.windowBackground
            border.width: 1
            border.color: SystemColors.quaternary
        }

        contentItem: ColumnLayout {
            spacing: 10

            AppIconView {
                size: 48
                Layout.alignment: Qt.AlignHCenter
            }
            Text {
                text: window.general.confirmationTitle
                textFormat: Text.PlainText
                font.pixelSize: 13
                font.weight: Font.Bold
                color: SystemColors.primary
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Text {
                text: window.general.confirmationMessage
                textFormat: Text.PlainText
                font.pixelSize: 11
                color: SystemColors.primary
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            RowLayout {
                spacing: 8
                Layout.topMargin: 6
                Layout.fillWidth: true

                SecondaryButtonStyle {
                    objectName: "cancel"
                    text: "Cancel"
                    font.pixelSize: 13
                    Layout.fillWidth: true
                    onClicked: confirmation.close()
                }
                PrimaryButtonStyle {
                    objectName: "enable"
                    text: "Enable"
                    fontSize: 13
                    verticalPadding: 6
                    Layout.fillWidth: true
                    onClicked: window.general.confirmMultiCurrency()
                }
            }
        }

        Shortcut {
            enabled: confirmation.opened
            sequences: ["Return", "Enter"]
            onActivated: window.general.confirmMultiCurrency()
        }
    }
}
