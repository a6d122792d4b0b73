#include "PanelPlacement.h"
#include "ClickGuard.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// A 1440×900 screen whose top 24 px hold a panel bar.
const QRect topBarScreen(0, 24, 1440, 876);
// The same screen with the bar at the bottom.
const QRect bottomBarScreen(0, 0, 1440, 876);

struct PlacementCase {
    const char *name;
    std::optional<QRect> icon;
    QPoint pointer;
    QRect available;
    QPoint expected;
};

class Placement : public testing::TestWithParam<PlacementCase>
{
};

TEST_P(Placement, KeepsThePanelUnderTheIconAndOnScreen)
{
    const PlacementCase &c = GetParam();
    EXPECT_EQ(PanelPlacement::place(c.icon, c.pointer, c.available), c.expected);
}

INSTANTIATE_TEST_SUITE_P(PanelPlacement, Placement,
    testing::Values(
        // Centred: the icon's centre x is 700 → 700 − 166; top 6 px below the icon's bottom (23).
        PlacementCase { "iconInTheMiddle", QRect(690, 0, 22, 24), {}, topBarScreen, QPoint(534, 30) },
        // Right edge: the panel's right edge stays 8 px inside (1440 − 8 − 332).
        PlacementCase { "iconAtTheRightEdge", QRect(1410, 0, 22, 24), {}, topBarScreen, QPoint(1100, 30) },
        // Left edge: the panel's left edge stays 8 px inside.
        PlacementCase { "iconAtTheLeftEdge", QRect(2, 0, 22, 24), {}, topBarScreen, QPoint(8, 30) },
        // No room below a bottom tray: flipped above the icon, 6 px clear of it.
        PlacementCase {
            "bottomTray", QRect(1300, 876, 24, 24), {}, bottomBarScreen, QPoint(1100, 876 - 6 - 600) },
        // The tray gives no geometry: under the pointer instead (here in the bar, so the panel's
        // top meets the available area's).
        PlacementCase { "noIconGeometry", std::nullopt, QPoint(400, 10), topBarScreen, QPoint(234, 24) },
        PlacementCase { "invalidIconGeometry", QRect(), QPoint(400, 10), topBarScreen, QPoint(234, 24) },
        PlacementCase { "pointerMidScreen", std::nullopt, QPoint(400, 100), topBarScreen, QPoint(234, 107) },
        // A screen narrower than the panel and its margins: the right margin wins.
        PlacementCase { "narrowScreen", QRect(100, 0, 20, 20), {}, QRect(0, 0, 300, 900), QPoint(-40, 26) }),
    [](const auto &row) { return std::string(row.param.name); });

TEST(PanelPlacement, AKeptPositionMustMeetAScreen)
{
    const QList<QRect> screens { QRect(0, 0, 1440, 900), QRect(1440, 0, 1920, 1080) };
    EXPECT_TRUE(PanelPlacement::isOnScreen(QPoint(2000, 100), screens));
    EXPECT_TRUE(PanelPlacement::isOnScreen(QPoint(-300, 100), screens)) << "partly on screen is enough";
    EXPECT_FALSE(PanelPlacement::isOnScreen(QPoint(3400, 100), screens)) << "its screen was unplugged";
}

TEST(ClickGuard, IgnoresClicksUpToAQuarterSecondAfterAHide)
{
    qint64 now = 10'000;
    ClickGuard guard([&] { return now; });
    EXPECT_TRUE(guard.allowsClick()) << "no hide yet";
    guard.recordHide();
    now += 100;
    EXPECT_FALSE(guard.allowsClick());
    now += 150; // exactly 250 ms
    EXPECT_FALSE(guard.allowsClick());
    now += 1;
    EXPECT_TRUE(guard.allowsClick());
}

} // namespace
