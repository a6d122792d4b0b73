import QtQuick
import QtTest
import Pennyloft.Design

Item {
    width: 340
    height: 80

    CategoryProgressBar {
        id: bar
        icon: "cart"
        label: "Groceries"
        amount: "$120.00"
        color: Tokens.accentGreen
    }

    TestCase {
        name: "CategoryProgressBar"
        when: windowShown

        function init() {
            bar.fraction = 0
            bar.percentage = undefined
        }

        function test_frontCapsuleIsClampedToTheTrack_data() {
            return [
                { tag: "beyond full", fraction: 1.4, width: 296 },
                { tag: "below empty", fraction: -0.2, width: 0 },
                { tag: "half", fraction: 0.5, width: 148 },
                { tag: "not a number", fraction: NaN, width: 0 },
            ]
        }

        function test_frontCapsuleIsClampedToTheTrack(data) {
            bar.fraction = data.fraction
            compare(findChild(bar, "fill").width, data.width)
            compare(findChild(bar, "track").width, 296)
            compare(findChild(bar, "fill").height, 8)
        }

        function test_percentageText_data() {
            return [
                { tag: "none", percentage: undefined, text: "" },
                { tag: "rounds half up", percentage: 0.005, text: "1%" },
                { tag: "rounds down", percentage: 0.004, text: "0%" },
                { tag: "above a whole", percentage: 1.25, text: "125%" },
                { tag: "decimal text", percentage: "0.426", text: "43%" },
                { tag: "not finite", percentage: Infinity, text: "" },
            ]
        }

        function test_percentageText(data) {
            bar.percentage = data.percentage
            const shown = data.text !== ""
            compare(findChild(bar, "separator").visible, shown)
            compare(findChild(bar, "percentage").visible, shown)
            if (shown)
                compare(findChild(bar, "percentage").text, data.text)
        }
    }
}
