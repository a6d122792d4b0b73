import QtQuick
import Pennyloft.Shell

// Graphite with an amber glow from the top, fading out a little below the middle.
Rectangle {
    color: OnboardingTheme.graphite

    Rectangle {
        width: parent.width
        height: parent.height * 0.42
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(OnboardingTheme.amber.r, OnboardingTheme.amber.g, OnboardingTheme.amber.b, 0.13) }
            GradientStop { position: 1; color: Qt.rgba(OnboardingTheme.amber.r, OnboardingTheme.amber.g, OnboardingTheme.amber.b, 0) }
        }
    }
}
