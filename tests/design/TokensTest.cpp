/*
 * Pins the colours that the design tokens give in the dark and the light appearance. Appearance
 * and Tokens are shared by the whole process, so each test switches the appearance first, then
 * reads colours as #AARRGGBB text, and the fixture puts dark back afterwards. Tables of cases feed
 * the parameterised tests for single tokens and for category hues; two plain tests cover the theme
 * accents and the change signal.
 */
#include "Tokens.h"
#include "Appearance.h"
#include "Theme.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Colours as #AARRGGBB, alpha rounded to 8 bits.
QString argb(const QColor &color)
{
    return color.name(QColor::HexArgb);
}

class AppearanceTest : public ::testing::Test
{
protected:
    // Runs even after a failed test, so one that ended in light can't upset the next, such as the
    // test that expects to start dark.
    void TearDown() override { Appearance::instance().setDark(true); }

    static QString tokenIn(const char *token, bool dark)
    {
        // The switch must come before the read, as the token's value depends on the appearance.
        // The token is looked up by its property name, so a misspelt one compiles and fails only
        // when run.
        Appearance::instance().setDark(dark);
        return argb(Tokens::instance().property(token).value<QColor>());
    }
};

struct TokenCase {
    const char *token;
    const char *dark;
    const char *light;
};

class TokenValues : public AppearanceTest, public ::testing::WithParamInterface<TokenCase>
{
};

TEST_P(TokenValues, ResolveToTheirDarkAndLightValues)
{
    const TokenCase &c = GetParam();
    EXPECT_EQ(tokenIn(c.token, true), QLatin1String(c.dark));
    EXPECT_EQ(tokenIn(c.token, false), QLatin1String(c.light));
}

// Alpha is the percentage of 255, rounded: 6 % is 15.3, so 0f, and 55 % is 140.25, so 8c. The
// lambda at the end names each test after its token, so a token may appear only once.
INSTANTIATE_TEST_SUITE_P(Tokens, TokenValues,
    ::testing::Values(TokenCase { "bgRowHover", "#0fffffff", "#0f000000" }, // white 6 %, black 6 %
        TokenCase { "barTrack", "#14ffffff", "#17000000" }, // 8 %, 9 %
        TokenCase { "fillSubtle", "#0affffff", "#0d000000" }, // 4 %, 5 %
        TokenCase { "borderChip", "#26ffffff", "#1f000000" }, // 15 %, 12 %
        TokenCase { "ghostIcon", "#33ffffff", "#38000000" }, // 20 %, 22 %
        TokenCase { "textPrimary", "#ffffffff", "#ff000000" },
        TokenCase { "textSecondary", "#8cffffff", "#9e000000" }, // 55 %, 62 %
        TokenCase { "textMuted", "#59ffffff", "#6b000000" }, // 35 %, 42 %
        TokenCase { "accentBlue", "#ff2f6bff", "#ff1b4edb" },
        TokenCase { "accentRed", "#ffe2574c", "#ffbe372e" },
        TokenCase { "accentGreen", "#ff3dbe6b", "#ff188042" },
        TokenCase { "accentAmber", "#ffe2a33d", "#ff94680e" }),
    [](const auto &p) { return std::string(p.param.token); });

struct HueCase {
    CategoryHue hue;
    const char *name;
    const char *dark;
    const char *light;
    const char *onDark;
    const char *onLight;
};

class HueValues : public AppearanceTest, public ::testing::WithParamInterface<HueCase>
{
};

TEST_P(HueValues, ResolveTheirColourAndOnColourInBothAppearances)
{
    const HueCase &c = GetParam();
    const Tokens &tokens = Tokens::instance();
    // The hue's enum value is its place in hueColors() and hueOnColors(), so both lists must keep
    // the order of CategoryHue.
    const int index = static_cast<int>(c.hue);
    for (const bool dark : { true, false }) {
        Appearance::instance().setDark(dark);
        EXPECT_EQ(argb(tokens.color(c.hue)), QLatin1String(dark ? c.dark : c.light)) << "dark " << dark;
        EXPECT_EQ(argb(tokens.onColor(c.hue)), QLatin1String(dark ? c.onDark : c.onLight)) << "dark " << dark;
        EXPECT_EQ(tokens.hueColors().at(index), tokens.color(c.hue));
        EXPECT_EQ(tokens.hueOnColors().at(index), tokens.onColor(c.hue));
    }
}

// In dark, amber and gray carry the near-black #212121 on top; every other case here expects
// white.
INSTANTIATE_TEST_SUITE_P(Hues, HueValues,
    ::testing::Values(
        HueCase { CategoryHue::coral, "coral", "#ffe2574c", "#ffbe372e", "#ffffffff", "#ffffffff" },
        HueCase { CategoryHue::amber, "amber", "#ffe2a33d", "#ff94680e", "#ff212121", "#ffffffff" },
        HueCase { CategoryHue::blue, "blue", "#ff2f6bff", "#ff1b4edb", "#ffffffff", "#ffffffff" },
        HueCase { CategoryHue::green, "green", "#ff3dbe6b", "#ff188042", "#ffffffff", "#ffffffff" },
        HueCase { CategoryHue::teal, "teal", "#ff0ca678", "#ff097a58", "#ffffffff", "#ffffffff" },
        HueCase { CategoryHue::violet, "violet", "#ff845ef7", "#ff603ccd", "#ffffffff", "#ffffffff" },
        HueCase { CategoryHue::pink, "pink", "#ffe64980", "#ffbc2a60", "#ffffffff", "#ffffffff" },
        HueCase { CategoryHue::gray, "gray", "#ff868e96", "#ff58626e", "#ff212121", "#ffffffff" }),
    [](const auto &p) { return std::string(p.param.name); });

TEST_F(AppearanceTest, ThemeIsTheSameInBothAppearances)
{
    for (const bool dark : { true, false }) {
        Appearance::instance().setDark(dark);
        EXPECT_EQ(argb(Theme::accentTop()), QStringLiteral("#ff4f9efc"));
        EXPECT_EQ(argb(Theme::accentBottom()), QStringLiteral("#ff2e7df5"));
    }
}

TEST_F(AppearanceTest, StartsDarkAndAnnouncesOnlyRealChanges)
{
    // Holds after other tests too, because TearDown() sets dark again.
    EXPECT_TRUE(Appearance::instance().isDark());
    QSignalSpy tokensChanged(&Tokens::instance(), &Tokens::changed);

    // Setting the value it already has must stay silent.
    Appearance::instance().setDark(true);
    EXPECT_EQ(tokensChanged.count(), 0);

    Appearance::instance().setDark(false);
    EXPECT_EQ(tokensChanged.count(), 1);
    // Shows that the new value can be read once the signal has been counted.
    EXPECT_EQ(argb(Tokens::instance().textSecondary()), QStringLiteral("#9e000000"));
}

} // namespace
