import QtQuick
import QtTest
import Pennyloft.Design

Item {
    width: 300
    height: 100

    Row {
        spacing: 6

        Chip {
            id: plain
            label: "Food"
            icon: "fork.knife"
            hue: 0
        }
        Chip {
            id: person
            label: "Mom"
            avatar: "M"
            isPill: true
            hue: 5
            selectedColor: Tokens.accentBlue
        }
        Chip {
            id: amberChip
            label: "Fuel"
            icon: "fuelpump"
            hue: 1
        }
    }

    Chip {
        id: longChip
        y: 40
        label: "Afterschool clubs, music lessons and school trips"
        maximumWidth: 150
    }

    SignalSpy {
        id: clicks
        target: plain
        signalName: "clicked"
    }

    TestCase {
        name: "Chip"
        when: windowShown

        function cleanup() {
            plain.isSelected = false
            person.isSelected = false
            amberChip.isSelected = false
            Appearance.dark = true
        }

        // Items keep 8 bits a channel, the palette more: compare what is drawn.
        function sameColor(actual, expected) {
            compare(String(actual), String(Qt.color(expected)))
        }

        // Tab reaches a chip, its ring shows in either appearance, and Space or Return presses it.
        function test_aLongLabelIsCutShortAtTheChipsMaximumWidth() {
            const label = findChild(longChip, "label")
            compare(longChip.width, 150)
            verify(label.x + label.width <= longChip.width)
            verify(label.truncated)
            longChip.maximumWidth = Infinity
            verify(longChip.width > 150)
            verify(!label.truncated)
            longChip.maximumWidth = 150
            compare(plain.implicitWidth, findChild(plain, "label").implicitWidth + findChild(plain, "symbol").implicitWidth + 4 + 18)
        }

        function test_theKeyboardFocusesAndPressesAChip() {
            clicks.clear()
            const ring = findChild(plain, "focusRing")
            verify(!ring.visible)
            plain.forceActiveFocus(Qt.TabFocusReason)
            verify(plain.activeFocusOnTab)
            keyClick(Qt.Key_Space)
            verify(ring.visible)
            keyClick(Qt.Key_Return)
            compare(clicks.count, 2)
            Appearance.dark = false
            verify(ring.visible)
            sameColor(ring.border.color, Tokens.accentBlue)
            person.forceActiveFocus(Qt.TabFocusReason)
            verify(!ring.visible)
        }

        function test_notSelectedDrawsTheHueOnAFaintFill() {
            const background = findChild(plain, "background")
            sameColor(background.color, Tokens.accentRed)
            compare(background.opacity, 0.1)
            sameColor(findChild(plain, "label").color, Tokens.accentRed)
            compare(findChild(plain, "label").font.weight, Font.Normal)
        }

        function test_selectedWithoutSelectedColorUsesTheHuesOnColor() {
            amberChip.isSelected = true
            const background = findChild(amberChip, "background")
            const label = findChild(amberChip, "label")
            sameColor(background.color, Tokens.accentAmber)
            compare(background.opacity, 1)
            sameColor(label.color, Tokens.hueOnColors[1])
            verify(label.color.r < 0.2, "dark text on amber in the dark appearance")
            compare(label.font.weight, Font.DemiBold)
            Appearance.dark = false
            sameColor(label.color, "white")
            sameColor(background.color, Tokens.accentAmber)
        }

        function test_selectedWithSelectedColorDrawsWhiteOnIt() {
            person.isSelected = true
            sameColor(findChild(person, "background").color, Tokens.accentBlue)
            sameColor(findChild(person, "label").color, "white")
            compare(findChild(person, "background").radius, 14)
            compare(findChild(plain, "background").radius, 8)
        }

        function test_avatarReplacesTheSymbol() {
            verify(findChild(person, "avatar").visible)
            verify(!findChild(person, "symbol").visible)
            verify(!findChild(plain, "avatar").visible)
            verify(findChild(plain, "symbol").visible)
            compare(findChild(person, "avatar").width, 14)
        }

        function test_clickRunsTheAction() {
            mouseClick(plain)
            compare(clicks.count, 1)
        }
    }
}
