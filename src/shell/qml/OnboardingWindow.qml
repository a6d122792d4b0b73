import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Shapes
import QtQuick.Window
import Pennyloft.Design
import Pennyloft.Shell

// The first-run introduction: one card per step, Continue (or Finish) and Back, and the page dots.
Window {
    id: window

    required property AppState appState
    required property OnboardingView view

    title: view.windowTitle
    width: 500
    height: 588
    minimumWidth: 500
    maximumWidth: 500
    minimumHeight: 588
    maximumHeight: 588
    flags: Qt.Window | Qt.CustomizeWindowHint | Qt.WindowTitleHint | Qt.WindowCloseButtonHint
    color: OnboardingTheme.graphite
    onVisibleChanged: view.setShown(visible)

    AppShortcuts {}
    Shortcut {
        sequences: ["Return", "Enter"]
        onActivated: window.view.activateDefault()
    }

    OnboardingWash {
        anchors.fill: parent

        // The window moves with its background.
        DragHandler {
            target: null
            onActiveChanged: if (active) window.startSystemMove()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            implicitWidth: 96
            implicitHeight: 96
            Layout.topMargin: 48
            Layout.bottomMargin: 36
            Layout.alignment: Qt.AlignHCenter

            SoftShadow {
                anchors.fill: parent
                color: Qt.rgba(0, 0, 0, 0.35)
                blur: 14
                cornerRadius: 96 * 0.224
                offsetY: 7
            }
            AppIconView {
                size: 96
            }
        }

        Loader {
            id: content
            objectName: "stepContent"
            Layout.fillWidth: true
            Layout.leftMargin: 44
            Layout.rightMargin: 44
            Layout.minimumHeight: 204
            Layout.alignment: Qt.AlignTop | Qt.AlignLeft
            sourceComponent: window.view.stepKind === "welcome" ? welcomeStep
                             : window.view.stepKind === "permission" ? permissionStep
                             : window.view.stepKind === "tryIt" ? tryItStep : finishStep
            // A new step's content fades in; the first one is simply there when the window opens (a fade
            // begun before the window is on screen left it invisible on X11).
            onLoaded: if (window.visible) fadeIn.restart()

            NumberAnimation {
                id: fadeIn
                target: content.item
                property: "opacity"
                from: 0
                to: 1
                duration: 180
                easing.type: Easing.InOutQuad
            }
        }

        Item {
            Layout.fillHeight: true
            Layout.minimumHeight: 20
        }

        RowLayout {
            spacing: 14
            Layout.leftMargin: 44
            Layout.rightMargin: 44
            Layout.fillWidth: true

            OnboardingPrimaryButtonStyle {
                objectName: "primary"
                text: window.view.primaryTitle
                enabled: window.view.isLastStep || window.view.canContinue
                onClicked: window.view.activateDefault()
            }
            AbstractButton {
                id: back
                objectName: "back"
                visible: window.view.showsBack
                text: "Back"
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: text
                onClicked: window.view.goBack()
                contentItem: Text {
                    text: back.text
                    font.pixelSize: 13
                    color: Qt.rgba(1, 1, 1, back.down ? 0.35 : 0.55)
                    font.underline: back.visualFocus
                }
                background: Item {}
            }
            Item {
                Layout.fillWidth: true
            }
        }

        Row {
            objectName: "pageDots"
            spacing: 8
            Layout.topMargin: 22
            Layout.bottomMargin: 26
            Layout.alignment: Qt.AlignHCenter
            Accessible.ignored: true

            Repeater {
                model: window.view.stepCount

                Rectangle {
                    required property int index

                    objectName: "pageDot"
                    width: 7
                    height: 7
                    radius: 3.5
                    color: index === window.view.index ? OnboardingTheme.amber : Qt.rgba(1, 1, 1, 0.18)

                    Behavior on color {
                        ColorAnimation { duration: 150; easing.type: Easing.InOutQuad }
                    }
                }
            }
        }
    }

    Component {
        id: welcomeStep

        ColumnLayout {
            spacing: 12

            OnboardingText {
                role: "title"
                text: window.view.title
            }
            OnboardingText {
                role: "subtitle"
                text: window.view.subtitle
                Layout.fillWidth: true
            }
            ColumnLayout {
                spacing: 10
                Layout.topMargin: 4
                Layout.fillWidth: true

                Repeater {
                    model: window.view.beats

                    RowLayout {
                        id: beat

                        required property var modelData

                        spacing: 10
                        Layout.fillWidth: true

                        Rectangle {
                            width: 5
                            height: 5
                            radius: 2.5
                            color: OnboardingTheme.amber
                            // Level with the middle of the first line.
                            Layout.alignment: Qt.AlignTop
                            Layout.topMargin: Math.round((beatText.lineHeight - height) / 2)
                        }
                        Text {
                            id: beatText
                            text: "<b>" + beat.escaped(beat.modelData.lead) + "</b> " + beat.escaped(beat.modelData.rest)
                            textFormat: Text.StyledText
                            font.pixelSize: 13
                            color: Qt.rgba(1, 1, 1, 0.72)
                            wrapMode: Text.Wrap
                            lineHeightMode: Text.FixedHeight
                            lineHeight: 17
                            Layout.fillWidth: true
                        }

                        function escaped(text) {
                            return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
                        }
                    }
                }
            }
            Item {
                Layout.fillHeight: true
            }
        }
    }

    Component {
        id: permissionStep

        ColumnLayout {
            spacing: 12

            OnboardingText {
                role: "title"
                text: window.view.title
            }
            OnboardingText {
                role: "subtitle"
                text: window.view.subtitle
                Layout.fillWidth: true
            }
            Row {
                visible: window.view.permissionGranted
                spacing: 5
                Layout.topMargin: 4

                SymbolImage {
                    name: "checkmark.circle.fill"
                    size: 13
                    color: OnboardingTheme.green
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    text: "Allowed"
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    color: OnboardingTheme.green
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            Row {
                visible: !window.view.permissionGranted
                spacing: 12
                Layout.topMargin: 4

                SecondaryButtonStyle {
                    objectName: "allow"
                    text: "Allow\u2026"
                    // Dark whatever the app's appearance.
                    textColor: Qt.rgba(1, 1, 1, 0.85)
                    background: Rectangle {
                        radius: 8
                        color: Qt.rgba(1, 1, 1, 0.1)
                    }
                    onClicked: window.view.allow()
                }
                AbstractButton {
                    id: openSettings
                    text: "Open System Settings"
                    anchors.verticalCenter: parent.verticalCenter
                    onClicked: window.view.openSettings()
                    contentItem: Text {
                        text: openSettings.text
                        font.pixelSize: 12
                        color: Qt.rgba(1, 1, 1, 0.55)
                    }
                    background: Item {}
                }
            }
            OnboardingText {
                role: "note"
                text: window.view.note
                Layout.fillWidth: true
            }
            Item {
                Layout.fillHeight: true
            }
        }
    }

    Component {
        id: tryItStep

        ColumnLayout {
            spacing: 12

            OnboardingText {
                role: "title"
                text: window.view.title
            }
            OnboardingText {
                role: "subtitle"
                text: window.view.subtitle
                Layout.fillWidth: true
            }
            Row {
                objectName: "keyCaps"
                visible: window.view.showsKeyCaps
                spacing: 14
                Layout.topMargin: 6
                Accessible.role: Accessible.StaticText
                Accessible.name: window.view.keyCapsDescription

                Repeater {
                    model: window.view.keyCaps

                    KeyCap {
                        required property var modelData

                        glyph: modelData.glyph
                        word: modelData.word
                        anchors.verticalCenter: parent.verticalCenter
                        Accessible.ignored: true
                    }
                }
            }
            OnboardingText {
                role: "note"
                text: window.view.note
                Layout.fillWidth: true
            }
            Item {
                Layout.fillHeight: true
            }
        }
    }

    Component {
        id: finishStep

        ColumnLayout {
            spacing: 12

            OnboardingText {
                role: "title"
                text: window.view.title
            }
            OnboardingText {
                role: "subtitle"
                text: window.view.subtitle
                Layout.fillWidth: true
            }
            CheckBox {
                id: launchAtLogin
                objectName: "launchAtLogin"
                text: window.view.launchAtLoginTitle
                checked: window.view.launchAtLogin
                padding: 0
                spacing: 8
                Layout.topMargin: 6
                onToggled: {
                    window.view.setLaunchAtLogin(checked)
                    checked = Qt.binding(() => window.view.launchAtLogin)
                }

                indicator: Rectangle {
                    x: launchAtLogin.leftPadding
                    anchors.verticalCenter: parent.verticalCenter
                    width: 16
                    height: 16
                    radius: 4
                    color: launchAtLogin.checked ? OnboardingTheme.blue : Qt.rgba(1, 1, 1, 0.1)
                    border.width: launchAtLogin.checked ? 0 : 1
                    border.color: Qt.rgba(1, 1, 1, 0.3)

                    // The keyboard's ring, as wide as the other controls' and clear of the box, checked or not.
                    Rectangle {
                        objectName: "focusRing"
                        anchors.fill: parent
                        anchors.margins: -3
                        radius: parent.radius + 3
                        color: "transparent"
                        border.width: 2
                        border.color: "white"
                        visible: launchAtLogin.visualFocus
                    }

                    Shape {
                        anchors.fill: parent
                        visible: launchAtLogin.checked
                        ShapePath {
                            strokeColor: "white"
                            strokeWidth: 2
                            fillColor: "transparent"
                            capStyle: ShapePath.RoundCap
                            joinStyle: ShapePath.RoundJoin
                            PathPolyline {
                                path: [Qt.point(4, 8.5), Qt.point(7, 11.5), Qt.point(12, 5)]
                            }
                        }
                    }
                }
                contentItem: Text {
                    leftPadding: launchAtLogin.indicator.width + launchAtLogin.spacing
                    text: launchAtLogin.text
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    color: Qt.rgba(1, 1, 1, 0.85)
                    verticalAlignment: Text.AlignVCenter
                }
            }
            Item {
                Layout.fillHeight: true
            }
        }
    }
}
