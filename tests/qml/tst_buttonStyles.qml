import QtQuick
import QtTest
import Pennyloft.Design

Item {
    width: 400
    height: 200

    Column {
        spacing: 8

        PrimaryButtonStyle { id: primary; text: "Save" }
        PrimaryButtonStyle { id: tinted; text: "Add"; tint: Tokens.accentGreen }
        SecondaryButtonStyle { id: secondary; text: "Cancel"; symbol: "plus" }
        DangerButtonStyle { id: danger; text: "Erase all data…" }
        DangerConfirmButtonStyle { id: confirm; text: "Erase" }
    }
    // A button built on a hidden screen (a day section sliding in) is as wide as a shown one.
    Item {
        id: hiddenScreen
        visible: false

        SecondaryButtonStyle { id: hiddenAdd; text: "Add"; symbol: "plus" }
    }
    SecondaryButtonStyle { id: shownAdd; y: 180; text: "Add"; symbol: "plus" }
    // A last glyph that reaches past its advance.
    SecondaryButtonStyle { id: export_; x: 200; text: "Export CSV"; symbol: "square.and.arrow.up" }

    TestCase {
        name: "ButtonStyles"
        when: windowShown

        function cleanup() {
            for (const button of [primary, tinted, secondary, danger, confirm])
                button.enabled = true
        }

        function buttonText(button) { return findChild(button, "buttonText") }

        // Items keep 8 bits a channel, the palette more: compare what is drawn.
        function sameColor(actual, expected) {
            compare(String(actual), String(Qt.color(expected)))
        }

        function test_primaryDrawsTheGradientOrTheTint() {
            verify(findChild(primary, "gradient").visible)
            verify(!findChild(primary, "fill").visible)
            verify(!findChild(tinted, "gradient").visible)
            sameColor(findChild(tinted, "fill").color, Tokens.accentGreen)
            sameColor(buttonText(primary).color, "white")
            compare(primary.font.pixelSize, 14)
            compare(primary.leftPadding, 24)
            compare(primary.topPadding, 10)
        }

        function test_disabledPrimaryDimsItsFillBehindMutedText_data() {
            return [
                { tag: "without a tint", button: primary, fill: () => Tokens.accentBlue },
                { tag: "with a tint", button: tinted, fill: () => Tokens.accentGreen },
            ]
        }

        function test_disabledPrimaryDimsItsFillBehindMutedText(data) {
            data.button.enabled = false
            const fill = findChild(data.button, "fill")
            verify(fill.visible)
            verify(!findChild(data.button, "gradient").visible)
            sameColor(fill.color, data.fill())
            compare(fill.opacity, 0.15)
            sameColor(buttonText(data.button).color, Tokens.textMuted)
        }

        function test_pressedOpacity_data() {
            return [
                { tag: "primary", button: primary, opacity: 0.8 },
                { tag: "secondary", button: secondary, opacity: 0.7 },
                { tag: "danger", button: danger, opacity: 0.7 },
                { tag: "danger confirm", button: confirm, opacity: 0.8 },
            ]
        }

        function test_pressedOpacity(data) {
            compare(data.button.opacity, 1)
            mousePress(data.button)
            compare(data.button.opacity, data.opacity)
            mouseRelease(data.button)
            compare(data.button.opacity, 1)
        }

        function test_disabledDangerConfirmIsDrawnAtFortyPercent() {
            confirm.enabled = false
            compare(confirm.opacity, 0.4)
            danger.enabled = false
            compare(danger.opacity, 1)
        }

        function test_secondaryShowsItsSymbolBeforeTheText() {
            const text = buttonText(secondary)
            verify(text.x > 0)
            compare(text.text, "Cancel")
            compare(secondary.leftPadding, 12)
            compare(secondary.topPadding, 6)
        }

        function test_aButtonOnAHiddenScreenKeepsItsSymbolAndLabelWidth() {
            compare(hiddenAdd.implicitWidth, shownAdd.implicitWidth)
            hiddenScreen.visible = true
            compare(hiddenAdd.width, shownAdd.width)
            compare(buttonText(hiddenAdd).width, buttonText(shownAdd).width)
            verify(buttonText(hiddenAdd).width > 0)
            hiddenScreen.visible = false
        }

        function test_aButtonAtItsOwnWidthShowsItsWholeLabel() {
            for (const button of [primary, secondary, danger, export_])
                verify(!buttonText(button).truncated, button.text)
        }

        // A button squeezed for a moment, as while a layout settles, gets its whole label back.
        function test_aSqueezedButtonGetsItsLabelBack() {
            const text = buttonText(secondary)
            const whole = text.width
            verify(whole > 0)
            secondary.width = 20
            compare(text.width, 0)
            secondary.width = undefined
            compare(secondary.width, secondary.implicitWidth)
            compare(text.width, whole)
            compare(text.truncated, false)
        }

        // The keyboard reaches every style, shows where it is, and Return presses like Space. The focus a
        // click gives shows no ring until a key is pressed.
        function test_tabFocusShowsTheRingAndReturnPresses() {
            let clicks = 0
            const count = () => ++clicks
            secondary.clicked.connect(count)
            const ring = findChild(secondary, "focusRing")
            verify(!ring.visible)
            mouseClick(secondary)
            verify(secondary.activeFocus)
            verify(!ring.visible)
            secondary.forceActiveFocus(Qt.TabFocusReason)
            verify(!ring.visible)
            keyClick(Qt.Key_Return)
            verify(ring.visible)
            keyClick(Qt.Key_Space)
            compare(clicks, 3)
            secondary.enabled = false
            keyClick(Qt.Key_Return)
            compare(clicks, 3)
            secondary.clicked.disconnect(count)
        }
    }
}
