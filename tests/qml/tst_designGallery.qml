import QtQuick
import QtTest
import Pennyloft.Design

// Every shared piece on a panel-sized glass surface, drawn in both appearances and saved as
// design-gallery-dark.png and design-gallery-light.png in the test's working folder.
Rectangle {
    id: root
    width: 380
    height: 660
    gradient: Gradient {
        GradientStop { position: 0; color: "#3a4a6b" }
        GradientStop { position: 1; color: "#8a6f9e" }
    }

    GlassSurface {
        id: panel
        x: 24
        y: 24
        width: 332
        height: 612
        cornerRadius: 16

        Column {
            anchors.fill: parent
            anchors.topMargin: 2

            ScreenHeader {
                width: parent.width
                title: "Accounts and categories"
            }

            Row {
                x: 14
                spacing: 12

                AppIconView { id: bigIcon; size: 56 }
                AppIconView { size: 32; anchors.verticalCenter: parent.verticalCenter }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    Text { text: "Pennyloft"; font.pixelSize: 15; font.weight: Font.DemiBold; color: SystemColors.primary }
                    Text { text: "Symbols, chips, rows and bars"; font.pixelSize: 11; color: Tokens.textSecondary }
                }
            }

            Item { width: 1; height: 6 }

            ListRow {
                id: hoveredRow
                width: parent.width
                icon: "creditcard"
                iconColor: Tokens.hueColors[2]
                iconInTintedCircle: true
                title: "Checking"
                subtitle: "USD · Opening balance $2,000.00"
                action: function() {}
                Text { text: "$1,240.00"; font.pixelSize: 12; font.weight: Font.DemiBold; color: Tokens.accentGreen }
            }
            ListRow {
                width: parent.width
                height: 30
                icon: "person"
                iconColor: Tokens.hueColors[6]
                iconInTintedCircle: true
                title: "Mom"
                SymbolImage { name: "pencil"; size: 9; color: SystemColors.tertiary }
            }
            ListRow {
                width: parent.width
                icon: "tag"
                title: "Uncategorised"
                subtitle: "No account"
            }

            Column {
                x: 18
                width: parent.width - 36
                topPadding: 6
                spacing: 6

                CategoryProgressBar {
                    id: groceries
                    width: parent.width
                    icon: "cart"
                    label: "Groceries"
                    amount: "$426.00"
                    percentage: 0.426
                    fraction: 0.426
                    color: Tokens.accentGreen
                }
                CategoryProgressBar {
                    width: parent.width
                    icon: "house"
                    label: "Rent & Home"
                    amount: "$1,400.00 of $1,200.00"
                    fraction: 1.17
                    color: Tokens.accentRed
                }
                CategoryProgressBar {
                    width: parent.width
                    icon: "pawprint"
                    label: "Pets"
                    amount: "$18.50"
                    percentage: 0.004
                    fraction: 0.004
                    color: Tokens.hueColors[4]
                    Text { text: "2 entries"; font.pixelSize: 10; color: Tokens.textMuted }
                }
            }

            Flow {
                x: 16
                width: parent.width - 32
                topPadding: 12
                spacing: 6

                Chip { id: selectedChip; label: "Food & Dining"; icon: "fork.knife"; hue: 0; isSelected: true }
                Chip { label: "Groceries"; icon: "cart"; hue: 3 }
                Chip { label: "Fuel"; icon: "fuelpump"; hue: 1; isSelected: true }
                Chip { label: "Self"; icon: "person.fill"; hue: 6; isPill: true; selectedColor: Tokens.accentBlue; isSelected: true }
                Chip { label: "Mom"; avatar: "M"; hue: 5; isPill: true; selectedColor: Tokens.accentBlue }
                Chip { label: "New"; icon: "plus" }
            }

            Row {
                x: 16
                topPadding: 12
                spacing: 8

                LabeledTextField { label: "Account name"; text: "Savings"; width: 150 }
                LabeledTextField { label: "Opening balance"; width: 134 }
            }

            Flow {
                x: 16
                width: parent.width - 32
                topPadding: 14
                spacing: 8

                PrimaryButtonStyle { id: primary; text: "Save" }
                PrimaryButtonStyle { text: "Add"; enabled: false }
                PrimaryButtonStyle { text: "Income"; tint: Tokens.accentGreen; fontSize: 12; horizontalPadding: 14; verticalPadding: 7 }
                SecondaryButtonStyle { text: "Export CSV"; symbol: "square.and.arrow.up" }
                SecondaryButtonStyle { text: "Clear month…"; symbol: "calendar.badge.minus"; enabled: false }
                DangerButtonStyle { text: "Erase all data…"; symbol: "trash" }
                DangerConfirmButtonStyle { text: "Erase everything" }
                DangerConfirmButtonStyle { text: "Delete"; enabled: false }
            }
        }
    }

    TestCase {
        name: "DesignGallery"
        when: windowShown

        function cleanup() { Appearance.dark = true }

        function near(actual, expected, what) {
            const e = Qt.color(expected)
            const close = (a, b) => Math.abs(a - b) <= 3 / 255
            verify(close(actual.r, e.r) && close(actual.g, e.g) && close(actual.b, e.b),
                   what + ": drew " + actual + ", expected " + e)
        }

        // grabImage places nested items wrongly in this Qt, so read every pixel from one shot of the scene.
        function pixelAt(shot, item, x, y) {
            const point = item.mapToItem(root, x, y)
            return shot.pixel(Math.floor(point.x), Math.floor(point.y))
        }

        function test_galleryInBothAppearances() {
            mouseMove(hoveredRow, 200, 20)
            tryVerify(() => hoveredRow.hovering)

            for (const dark of [true, false]) {
                Appearance.dark = dark
                waitForRendering(root)
                const shot = grabImage(root)
                shot.save("design-gallery-" + (dark ? "dark" : "light") + ".png")
                compare(shot.width, root.width)

                // The same bar, not rebuilt, draws in the appearance's green, as wide as its fraction.
                const fill = findChild(groceries, "fill")
                fuzzyCompare(fill.width, 0.426 * 296, 0.001)
                near(pixelAt(shot, fill, fill.width - 2, 4), dark ? "#3dbe6b" : "#188042", "bar fill")
                verify(!Qt.colorEqual(pixelAt(shot, fill, fill.width + 3, 4), pixelAt(shot, fill, fill.width - 2, 4)),
                       "the track beyond the fill is not filled")

                near(pixelAt(shot, selectedChip, 4, selectedChip.height / 2), dark ? "#e2574c" : "#be372e",
                     "selected chip")

                compare(bigIcon.width, 56)
                near(pixelAt(shot, bigIcon, 28, 3), "#4f9efc", "icon tile top")
                verify(!Qt.colorEqual(pixelAt(shot, bigIcon, 0, 0), pixelAt(shot, bigIcon, 28, 3)),
                       "the icon's corners are rounded")

                near(pixelAt(shot, primary, primary.width / 2, 1), Theme.accentTop, "gradient top")
                const circle = findChild(hoveredRow, "tintedCircle")
                compare(circle.width, 28)
            }
        }
    }
}
