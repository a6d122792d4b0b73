import QtQuick
import QtQuick.Controls.Basic
import QtTest

// The Qt Quick Test runner itself works and draws controls.
TestCase {
    name: "Environment"
    when: windowShown

    Button {
        id: button
        text: "OK"
    }

    function test_controlsAreAvailable() {
        compare(button.text, "OK")
        verify(button.implicitWidth > 0)
    }
}
