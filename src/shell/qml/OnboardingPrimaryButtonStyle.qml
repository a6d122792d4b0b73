import QtQuick
import QtQuick.Templates as T
import Pennyloft.Shell

// Onboarding's call to action: graphite on amber, with an amber glow; quiet while disabled.
T.Button {
    id: control

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    leftPadding: 28
    rightPadding: 28
    topPadding: 11
    bottomPadding: 11
    font.pixelSize: 14
    font.weight: Font.DemiBold
    opacity: down ? 0.85 : 1

    contentItem: Text {
        text: control.text
        font: control.font
        color: control.enabled ? OnboardingTheme.graphite : Qt.rgba(1, 1, 1, 0.35)
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        maximumLineCount: 1
    }

    background: Item {
        SoftShadow {
            anchors.fill: parent
            visible: control.enabled
            color: Qt.rgba(OnboardingTheme.amber.r, OnboardingTheme.amber.g, OnboardingTheme.amber.b, 0.3)
            blur: 14
            cornerRadius: 12
            offsetY: 5
        }
        Rectangle {
            anchors.fill: parent
            radius: 12
            color: control.enabled ? OnboardingTheme.amber : Qt.rgba(1, 1, 1, 0.08)
            border.width: control.visualFocus ? 2 : 0
            border.color: "white"
        }
    }
}
