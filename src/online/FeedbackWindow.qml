import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Window
import Pennyloft.Design
import Pennyloft.Online

// The feedback form, or the thank-you screen once the message went out.
Window {
    id: window

    required property FeedbackForm form

    title: "Send Feedback"
    width: 440
    height: form.frameHeight
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height
    flags: Qt.Window | Qt.CustomizeWindowHint | Qt.WindowTitleHint | Qt.WindowCloseButtonHint
    color: SystemColors.windowBackground
    onVisibleChanged: if (!visible) form.viewHidden()

    AppShortcuts {}

    ColumnLayout {
        id: composer
        objectName: "composer"
        visible: !window.form.showsThankYou
        anchors.fill: parent
        anchors.margins: 20
        spacing: 12
        // Send is the default action; the message editor keeps Return for its new lines.
        Keys.onReturnPressed: window.form.send()
        Keys.onEnterPressed: window.form.send()

        Column {
            spacing: 3
            Layout.fillWidth: true

            Text {
                text: "Send Feedback"
                font.pixelSize: 17
                font.weight: Font.DemiBold
                color: SystemColors.primary
            }
            Text {
                text: "A bug, an idea, or just hello. It reaches us directly."
                font.pixelSize: 11
                color: SystemColors.secondary
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            radius: 7
            color: Appearance.dark ? Qt.rgba(1, 1, 1, 0.04) : "white"
            border.width: 1
            border.color: messageEditor.activeFocus ? Tokens.accentBlue : SystemColors.quaternary

            ScrollView {
                id: messageScroll
                anchors.fill: parent
                anchors.margins: 4

                TextArea {
                    id: messageEditor
                    objectName: "messageEditor"
                    text: window.form.message
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.Wrap
                    font.pixelSize: 13
                    color: SystemColors.primary
                    selectionColor: Tokens.textSelection
                    selectedTextColor: "white"
                    leftPadding: 5
                    rightPadding: 5
                    topPadding: 8
                    bottomPadding: 8
                    background: null
                    focus: true
                    onTextChanged: window.form.message = text
                }
            }
            Text {
                objectName: "placeholder"
                visible: window.form.showsPlaceholder
                x: 9
                y: 12
                text: "What's on your mind?"
                font.pixelSize: 13
                color: SystemColors.tertiary
            }
        }

        LabeledTextField {
            id: emailField
            objectName: "emailField"
            Layout.fillWidth: true
            label: "Your email (optional, so we can reply)"
            text: window.form.email
            onTextChanged: window.form.email = text
        }

        ColumnLayout {
            objectName: "diagnosticsSection"
            Layout.fillWidth: true
            spacing: 6

            RowLayout {
                Layout.fillWidth: true
                spacing: 10

                Column {
                    spacing: 1
                    Layout.fillWidth: true

                    Text {
                        text: "Attach diagnostics"
                        font.pixelSize: 13
                        color: SystemColors.primary
                    }
                    Text {
                        text: "Settings and counts only — no amounts, no notes, no names."
                        font.pixelSize: 10
                        color: SystemColors.secondary
                    }
                }
                Switch {
                    id: attachSwitch
                    objectName: "attachDiagnostics"
                    checked: window.form.attachDiagnostics
                    onToggled: window.form.attachDiagnostics = checked
                    padding: 0

                    indicator: Rectangle {
                        implicitWidth: 32
                        implicitHeight: 18
                        radius: 9
                        color: attachSwitch.checked ? Tokens.accentBlue : SystemColors.quaternary

                        Rectangle {
                            x: attachSwitch.checked ? parent.width - width - 2 : 2
                            y: 2
                            width: 14
                            height: 14
                            radius: 7
                            color: "white"
                        }
                    }
                }
            }

            AbstractButton {
                id: toggle
                objectName: "diagnosticsToggle"
                visible: window.form.attachDiagnostics
                onClicked: window.form.toggleDiagnostics()

                contentItem: Row {
                    spacing: 4

                    SymbolImage {
                        name: window.form.diagnosticsToggleSymbol
                        size: 10
                        color: Tokens.accentBlue
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Text {
                        text: window.form.diagnosticsToggleTitle
                        font.pixelSize: 11
                        color: Tokens.accentBlue
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }

            ScrollView {
                id: previewScroll
                objectName: "diagnosticsPreview"
                visible: window.form.attachDiagnostics && window.form.showingDiagnostics
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(130, preview.implicitHeight)
                contentWidth: availableWidth
                // The bar stays in view whenever there is more to scroll to.
                ScrollBar.vertical: ScrollBar {
                    parent: previewScroll
                    x: previewScroll.width - width
                    height: previewScroll.availableHeight
                    policy: size < 1 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
                }

                background: Rectangle {
                    radius: 7
                    color: SystemColors.quaternary
                    opacity: 0.35
                }

                TextEdit {
                    id: preview
                    objectName: "diagnosticsText"
                    width: previewScroll.availableWidth
                    padding: 8
                    readOnly: true
                    selectByMouse: true
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.Wrap
                    text: window.form.diagnosticsText
                    font.family: "monospace"
                    font.pixelSize: 11
                    color: SystemColors.primary
                    selectionColor: Tokens.textSelection
                    selectedTextColor: "white"
                }
            }
        }

        Text {
            objectName: "failure"
            visible: window.form.failureSentence !== ""
            Layout.fillWidth: true
            text: window.form.failureSentence
            font.pixelSize: 11
            color: SystemColors.red
            wrapMode: Text.Wrap
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Item { Layout.fillWidth: true }
            SecondaryButtonStyle {
                objectName: "cancel"
                text: "Cancel"
                onClicked: window.form.cancel()
            }
            PrimaryButtonStyle {
                objectName: "send"
                text: window.form.sendTitle
                enabled: window.form.canSend
                fontSize: 12
                horizontalPadding: 14
                verticalPadding: 6
                onClicked: window.form.send()
            }
        }
    }

    Column {
        objectName: "sentState"
        visible: window.form.showsThankYou
        anchors.centerIn: parent
        spacing: 10

        SymbolImage {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "checkmark.circle.fill"
            size: 36
            color: SystemColors.green
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Thanks for the feedback!"
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: SystemColors.primary
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "We read every message."
            font.pixelSize: 11
            color: SystemColors.secondary
        }
    }
}
