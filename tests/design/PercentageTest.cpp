/*
 * Checks how a decimal fraction becomes a whole-percent text, first through the static calls that
 * take a Decimal, then through format(), which takes a QVariant. A value that is not finite, not
 * numeric or too large must give no number or an empty text.
 */
#include "Percentage.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

Decimal decimal(const char *text)
{
    // The result is dereferenced unchecked, so pass only text that parses as a number.
    return *Decimal::fromString(QString::fromLatin1(text));
}

TEST(Percentage, RoundsHalfAwayFromZeroInDecimal)
{
    const struct {
        const char *fraction;
        const char *text;
    } cases[] = {
        { "0.426", "43%" },
        { "1.25", "125%" },
        { "0.005", "1%" },
        { "0.004", "0%" },
        { "0.285", "29%" }, // 28.499999… in binary floating point
        { "-0.005", "-1%" },
        { "0", "0%" },
        { "0.995", "100%" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(Percentage::text(decimal(c.fraction)), QLatin1String(c.text)) << c.fraction;
}

TEST(Percentage, NoneForANonFiniteOrOversizedShare)
{
    EXPECT_EQ(Percentage::rounded(Decimal(5) / Decimal(0)), std::nullopt);
    EXPECT_EQ(Percentage::text(Decimal(-5) / Decimal(0)), QString());
    // As a percentage this is 10^22, beyond the roughly 9.22 * 10^18 a qint64 holds.
    EXPECT_EQ(Percentage::text(decimal("100000000000000000000")), QString());
    // Times 100 this is exactly 9223372036854775807, the largest value still accepted.
    EXPECT_EQ(Percentage::rounded(decimal("92233720368547758.07")), std::numeric_limits<qint64>::max());
}

TEST(Percentage, ReadsWhatQmlPasses)
{
    const Percentage percentage;
    // The double must give the same 29% as the decimal text "0.285" above.
    EXPECT_EQ(percentage.format(QVariant(0.285)), QStringLiteral("29%"));
    EXPECT_EQ(percentage.format(QVariant(1.25)), QStringLiteral("125%"));
    EXPECT_EQ(percentage.format(QVariant(1e-7)), QStringLiteral("0%"));
    EXPECT_EQ(percentage.format(QVariant(QStringLiteral("0.005"))), QStringLiteral("1%"));
    EXPECT_EQ(percentage.format(QVariant(std::numeric_limits<double>::infinity())), QString());
    EXPECT_EQ(percentage.format(QVariant(std::numeric_limits<double>::quiet_NaN())), QString());
    EXPECT_EQ(percentage.format(QVariant()), QString());
    EXPECT_EQ(percentage.format(QVariant(QStringLiteral("abc"))), QString());
}

} // namespace
