/*
 * Checks a decimal number type through its text form, arithmetic, ordering, hashing, rounding and
 * packed form. Most cases parse text, apply an operation and compare the printed result, because
 * equality ignores scale while the text shows exactly which digits came out. Several tests compare
 * two routes to one value: short and long text, decimal and integer sums, packed and original. The
 * limits they rely on are 34 significant digits and a bounded exponent.
 */
#include "Decimal.h"
#include "QtPrinters.h"

#include <QHash>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// Parses a literal for the tests below. A text that does not parse is reported and replaced with
// zero, so the calling test goes on and may show further failures that follow from the first.
Decimal d(const char *text)
{
    const std::optional<Decimal> value = Decimal::fromString(QString::fromLatin1(text));
    // ADD_FAILURE is used because the ASSERT macros return without a value and so do not compile
    // in a function that returns one.
    if (!value)
        ADD_FAILURE() << "does not parse: " << text;
    return value.value_or(Decimal());
}

// An input text and the one form in which its value may be printed.
struct TextCase {
    const char *text;
    const char *canonical;
};

// The canonical form has no plus sign, no needless zeros at either end, no bare point, no exponent
// and no minus on zero. Zeros that carry magnitude stay: "1250" is unchanged, while "007.10"
// becomes "7.1".
TEST(Decimal, ParsesPlainTextAndPrintsItCanonically)
{
    const TextCase cases[] = {
        { "12.50", "12.5" },
        { "-3", "-3" },
        { "-3.25", "-3.25" },
        { ".5", "0.5" },
        { "12.", "12" },
        { "+7", "7" },
        { "-0", "0" },
        { "-0.00", "0" },
        { "0.00", "0" },
        { "1250", "1250" },
        { "007.10", "7.1" },
        { "-0.05", "-0.05" },
        { "1234567890123456789012345678901234", "1234567890123456789012345678901234" },
        { "0.1234567890123456789012345678901234", "0.1234567890123456789012345678901234" },
        { "0.0000000000000000000000000000000000000001", "0.0000000000000000000000000000000000000001" },
        // 41 digits, but only one of them significant: exact.
        { "10000000000000000000000000000000000000000", "10000000000000000000000000000000000000000" },
        { "2.50000000000000000000000000000000000000000", "2.5" },
    };
    for (const TextCase &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<Decimal> value = Decimal::fromString(QString::fromLatin1(c.text));
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(value->toString(), QLatin1String(c.canonical));
        // The text made for ICU has to match the ordinary text character for character.
        EXPECT_EQ(value->toICUString(), c.canonical);
        // The canonical text reads back as the same value and prints the same.
        const std::optional<Decimal> again = Decimal::fromString(value->toString());
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(*again, *value);
        EXPECT_EQ(again->toString(), value->toString());
    }
}

// Short texts are read without the library; padded with leading zeros past 40 characters the same value
// takes the library's way. Both must give the same number, however it is used.
TEST(Decimal, ShortAndLongTextsOfOneValueAgree)
{
    const char *const cases[] = { "0", "-0", "12.50", "-3.25", ".5", "12.", "+7", "0.01", "1250",
        "9999999999999999999", "-999999999999999999.9", "0.0000000000000000000000000000000000001",
        "18446744073709551615" /* 20 digits: the library's way either way */ };
    for (const char *text : cases) {
        SCOPED_TRACE(text);
        const QString shortText = QString::fromLatin1(text);
        QString longText = shortText;
        // The padding goes after the sign, because a sign in the middle of the digits would not
        // parse: "-3.25" becomes a minus, 48 zeros and "3.25".
        const qsizetype digitsStart = longText.startsWith(u'-') || longText.startsWith(u'+') ? 1 : 0;
        longText.insert(digitsStart, QString(48, u'0'));
        const std::optional<Decimal> a = Decimal::fromString(shortText);
        const std::optional<Decimal> b = Decimal::fromString(longText);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(*a, *b);
        EXPECT_EQ(a->toString(), b->toString());
        // Equal values may still differ in scale or internal form, so both are also put through a
        // sum and a product and the results compared as text.
        EXPECT_EQ((*a + d("0.001")).toString(), (*b + d("0.001")).toString());
        EXPECT_EQ((*a * 3).toString(), (*b * 3).toString());
        EXPECT_EQ(a->isNegative(), b->isNegative());
        // Equal values must hash alike, or a hash table would keep them as two keys.
        EXPECT_EQ(qHash(*a), qHash(*b));
    }
}

// Sums of amounts in cents against sums of the same cents in integers, over signs, zeros and large values.
TEST(Decimal, SumsAndDifferencesInCentsAreExact)
{
    // Writes cents as text with two decimals, so the expected value does not depend on the
    // arithmetic being tested. The sign is written separately because integer division drops it:
    // -5 / 100 is 0, yet the text must be "-0.05". The lowest qint64 must not be passed, since
    // negating it overflows.
    const auto cents = [](qint64 value) {
        const qint64 magnitude = value < 0 ? -value : value;
        return d(QStringLiteral("%1%2.%3")
                     .arg(value < 0 ? QStringLiteral("-") : QString())
                     .arg(magnitude / 100)
                     .arg(magnitude % 100, 2, 10, QLatin1Char('0'))
                     .toLatin1()
                     .constData());
    };
    // The values lie around powers of two but leave room for the integer reference. The largest is
    // 2^62 - 1, and twice that is 2^63 - 2, which still fits in a qint64, so a + b and a - b do
    // not overflow.
    const qint64 big = qint64(1) << 61;
    const qint64 values[] = { 0, 1, -1, 99, -100, 1250, -1250, 123456789, big - 1, -(big - 1), big, -big,
        (qint64(1) << 62) - 1 };
    for (const qint64 a : values) {
        for (const qint64 b : values) {
            SCOPED_TRACE(std::to_string(a) + " and " + std::to_string(b));
            Decimal sum = cents(a);
            sum += cents(b);
            EXPECT_EQ(sum, cents(a + b));
            EXPECT_EQ(sum.toString(), cents(a + b).toString());
            Decimal difference = cents(a);
            difference -= cents(b);
            EXPECT_EQ(difference, cents(a - b));
            EXPECT_EQ(difference.toString(), cents(a - b).toString());
        }
    }
    // Different exponents, and a zero's sign, as the library has them.
    EXPECT_EQ((d("12.5") + d("0.25")).toString(), QStringLiteral("12.75"));
    EXPECT_EQ((d("-0.00") + d("-0.00")).toString(), QStringLiteral("0"));
    // Equal amounts cancel to a zero without a sign.
    EXPECT_FALSE((d("5.00") - d("5.00")).isNegative());
    // The carry makes a number of 35 digits, but just one of them is significant, so the sum is
    // still exact.
    EXPECT_EQ(d("9999999999999999999999999999999999") + d("1"), d("10000000000000000000000000000000000"));
}

// Accepted text is one optional sign and ASCII digits with at most one point, with at least one
// digit somewhere. Exponents, spaces, separators and names such as "NaN" are refused, and so is a
// number that would have to be rounded to fit.
TEST(Decimal, RejectsAnythingButPlainExactText)
{
    const char *const cases[] = { "", "-", "+", ".", "-.", "1e5", "1E5", "2.5E-3", "NaN", "nan", "Infinity",
        "inf", "-Inf", " 1", "1 ", "1,5", "1.2.3", "--1", "+-1", "0x10", "12abc", "1_000",
        // 35 significant digits would be rounded: not what was written.
        "12345678901234567890123456789012345", "1.2345678901234567890123456789012345" };
    for (const char *text : cases) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Decimal::fromString(QString::fromLatin1(text)).has_value());
    }
    // Unicode classes these characters as decimal digits, so a general digit test would let them
    // through.
    EXPECT_FALSE(Decimal::fromString(QStringView(u"\u0661\u0662")).has_value()); // Arabic-Indic digits
    EXPECT_FALSE(Decimal::fromString(QStringView(u"\u22123")).has_value()); // U+2212 minus
    // Beyond the exponent range.
    EXPECT_FALSE(Decimal::fromString(QString(QStringLiteral("1") + QString(7000, u'0'))).has_value());
    // A nonzero digit 7001 places after the point is too small for the exponent range. It must be
    // refused, not quietly read as zero.
    EXPECT_FALSE(
        Decimal::fromString(QString(QStringLiteral("0.") + QString(7000, u'0') + QStringLiteral("1")))
            .has_value());
}

TEST(Decimal, ArithmeticIsExact)
{
    // The same sum in binary doubles misses 0.3 by a small error.
    EXPECT_EQ(d("0.1") + d("0.2"), d("0.3"));
    EXPECT_EQ((d("0.1") + d("0.2")).toString(), QStringLiteral("0.3"));
    EXPECT_EQ((d("19.99") * 3).toString(), QStringLiteral("59.97"));
    EXPECT_EQ((d("100") - d("0.01")).toString(), QStringLiteral("99.99"));
    EXPECT_EQ((Decimal(100) / 8).toString(), QStringLiteral("12.5"));
    EXPECT_EQ((Decimal(10) / 4).toString(), QStringLiteral("2.5"));
    EXPECT_EQ((-d("12.5")).toString(), QStringLiteral("-12.5"));

    // A quotient that has no end is cut at 34 significant digits.
    EXPECT_EQ((Decimal(1) / 3).toString(), QStringLiteral("0.3333333333333333333333333333333333"));
    // The last digit is rounded, not chopped: the sixes end in 7, whereas a third ends in 3.
    EXPECT_EQ((Decimal(2) / 3).toString(), QStringLiteral("0.6666666666666666666666666666666667"));

    // Sums of many cents stay exact.
    Decimal total;
    for (int i = 0; i < 1000; ++i)
        total += d("0.01");
    // The sum is built up at two decimals, yet it must equal a whole 10 and print without the
    // zeros.
    EXPECT_EQ(total, Decimal(10));
    EXPECT_EQ(total.toString(), QStringLiteral("10"));

    // The compound operators in turn: 10.00 - 2.5 = 7.5, times 2 is 15, divided by 3 is 5.
    Decimal compound = d("10.00");
    compound -= d("2.5");
    compound *= 2;
    compound /= 3;
    EXPECT_EQ(compound, Decimal(5));
}

TEST(Decimal, LargeAndTinyValues)
{
    EXPECT_EQ(Decimal(std::numeric_limits<qint64>::max()).toString(), QStringLiteral("9223372036854775807"));
    // The lowest qint64 has no positive counterpart in that type, so a conversion that simply
    // negated it would overflow.
    EXPECT_EQ(Decimal(std::numeric_limits<qint64>::min()).toString(), QStringLiteral("-9223372036854775808"));

    // The largest whole number that uses all 34 digits, so adding 1 has to carry through every one
    // of them.
    const Decimal nines = d("9999999999999999999999999999999999");
    EXPECT_EQ((nines + 1).toString(), QStringLiteral("10000000000000000000000000000000000"));
    // The exact product has 68 digits. It is rounded to 34 and a larger exponent, but does not
    // become infinite.
    EXPECT_EQ((nines * nines).isFinite(), true);
    EXPECT_EQ(((nines + 1) - nines).toString(), QStringLiteral("1"));

    const Decimal tiny = d("0.000000000000000000000000000001");
    EXPECT_EQ((tiny * 1000).toString(), QStringLiteral("0.000000000000000000000000001"));
    // Four digits before the point and 30 after it make exactly 34, so nothing is lost.
    EXPECT_EQ((tiny + Decimal(1000)).toString(), QStringLiteral("1000.000000000000000000000000000001"));
    // One digit more than fits: the sum is rounded at the 34th.
    EXPECT_EQ((tiny + Decimal(10000)).toString(), QStringLiteral("10000"));
    // The product is 10 to the power of -60, far below what most types of fixed scale hold, and it
    // must not underflow to zero.
    EXPECT_FALSE((tiny * tiny).isZero());
}

// Digits and scale may differ between equal values, so equality and hashing must both go by the
// value. Otherwise 12.5 and 12.50 would be separate keys.
TEST(Decimal, EqualValuesAtDifferentScalesAreOneKey)
{
    EXPECT_EQ(d("12.5"), d("12.50"));
    EXPECT_EQ(Decimal(1250), d("125") * 10);
    EXPECT_EQ(Decimal(), d("-0.00"));
    EXPECT_EQ(Decimal(), Decimal(0));
    EXPECT_NE(d("12.5"), d("12.51"));

    // Pairs that reach one value by different routes. Multiplying zero by -3 can leave a negative
    // zero, which must still match the default value.
    const std::vector<std::pair<Decimal, Decimal>> equal = {
        { d("12.5"), d("12.50") },
        { d("1250"), d("125") * 10 },
        { d("1250"), d("1250.000") },
        { Decimal(), d("-0.00") },
        { Decimal(), d("0.000") * d("-3") },
        { d("-7.1"), d("-7.100") },
    };
    for (const auto &[a, b] : equal) {
        SCOPED_TRACE(a.toString().toStdString());
        EXPECT_EQ(a, b);
        // Both sides need the same seed, since a hash is comparable only under one seed.
        EXPECT_EQ(qHash(a, 7), qHash(b, 7));
        EXPECT_EQ(a.toString(), b.toString());
    }

    QHash<Decimal, int> counts;
    counts[d("12.5")] += 1;
    counts[d("12.50")] += 1;
    counts[d("12.500") * 1] += 1;
    counts[d("-12.5")] += 1;
    // The three spellings of 12.5 share an entry with a count of 3, and -12.5 has its own.
    EXPECT_EQ(counts.size(), 2);
    EXPECT_EQ(counts.value(d("12.5")), 3);
}

// A table of a million amounts keeps each in eight bytes: every amount a person types packs and comes back
// the very same value, digits and scale alike; what does not fit says so.
TEST(Decimal, AmountsPackIntoEightBytesAndBackUnchanged)
{
    // The limit on the digits shows in 281474976710655, which is 2^48 - 1 and still packs. The
    // list also covers both signs, a tiny value with 37 decimals, a value rounded to hundreds and
    // a quotient that ends (0.875).
    const Decimal packs[] = { Decimal(), d("-0.00"), d("12.50"), d("-3.25"), d("0.05"), d("1250"),
        d("123456789.12"), d("-281474976710655"), d("0.0000000000000000000000000000000000001"),
        d("1234.5").rounded(-2), Decimal(7) / Decimal(8) };
    for (const Decimal &value : packs) {
        SCOPED_TRACE(value.toString().toStdString());
        const std::optional<quint64> packed = value.packed();
        ASSERT_TRUE(packed.has_value());
        // The top bit stays clear for negative values too, so the sign is not kept there.
        EXPECT_EQ(*packed >> 63, 0U);
        const Decimal back = Decimal::unpacked(*packed);
        EXPECT_EQ(back, value);
        EXPECT_EQ(back.toString(), value.toString());
        EXPECT_EQ((back * 3).toString(), (value * 3).toString()) << "the same scale";
        EXPECT_EQ(back.isNegative(), value.isNegative());
    }
    // None of these packs: 2^48 is one past the largest digits, the next two need 34 digits, and
    // the last is infinite.
    for (const Decimal &value : { d("281474976710656"), d("9999999999999999999999999999999999"),
             Decimal(1) / Decimal(3), Decimal(1) / 0 })
        EXPECT_FALSE(value.packed().has_value()) << value.toString().toStdString();
}

TEST(Decimal, OrdersByValue)
{
    // 0.5 and 0.50 are equivalent in the ordering, and std::sort may leave them either way round.
    // Both print as "0.5", so the joined text is the same regardless.
    std::vector<Decimal> values
        = { d("0.5"), Decimal(-1), d("10"), d("-0.01"), d("0.50"), Decimal(), d("9.99") };
    std::sort(values.begin(), values.end());
    QStringList texts;
    for (const Decimal &value : values)
        texts << value.toString();
    EXPECT_EQ(texts.join(u' '), QStringLiteral("-1 -0.01 0 0.5 0.5 9.99 10"));
    EXPECT_TRUE(d("12.5") <= d("12.50"));
    EXPECT_TRUE(d("12.5") >= d("12.50"));
    EXPECT_TRUE(Decimal(2) > d("1.99999"));
    EXPECT_TRUE(d("-3") < 0);
}

// The places count decimals to keep. A negative count rounds to the left of the point, so -1 means
// tens.
struct RoundingCase {
    const char *value;
    int places;
    const char *expected;
};

// Ties go away from zero: 2.5 gives 3 and -2.5 gives -3, where rounding to even would give 2 and
// -2. Only the distance to the neighbours counts, so 0.125 to one place is 0.1. Results are not
// padded to the places asked for, and -0.004 becomes a plain 0 without a minus.
TEST(Decimal, RoundsHalfAwayFromZero)
{
    const RoundingCase cases[] = {
        { "2.345", 2, "2.35" },
        { "2.335", 2, "2.34" },
        { "-2.345", 2, "-2.35" },
        { "2.344", 2, "2.34" },
        { "2.5", 0, "3" },
        { "3.5", 0, "4" },
        { "-2.5", 0, "-3" },
        { "0.5", 0, "1" },
        { "1.005", 2, "1.01" },
        { "12.5", 2, "12.5" },
        { "125", -1, "130" },
        { "-125", -1, "-130" },
        { "-0.004", 2, "0" },
        { "0.125", 1, "0.1" },
        { "99.995", 2, "100" },
        { "7", 2, "7" },
        { "0.6666666666666666666666666666666667", 2, "0.67" },
        // No finer than asked: nothing to round, and no digits to run out of.
        { "1234567890123456789012345678901234", 2, "1234567890123456789012345678901234" },
    };
    for (const RoundingCase &c : cases) {
        SCOPED_TRACE(std::string(c.value) + " to " + std::to_string(c.places));
        EXPECT_EQ(d(c.value).rounded(c.places).toString(), QLatin1String(c.expected));
    }
    // The third times 100 is 33.33 and so on, so the digits lost in the division do not reach the
    // whole number.
    EXPECT_EQ((Decimal(1) / 3 * 100).rounded(0), Decimal(33));
}

TEST(Decimal, SignsAndMagnitudes)
{
    EXPECT_TRUE(Decimal().isZero());
    EXPECT_TRUE(d("-0.00").isZero());
    EXPECT_FALSE(d("-0.00").isNegative());
    EXPECT_TRUE(d("-0.01").isNegative());
    EXPECT_FALSE(d("0.01").isNegative());
    EXPECT_EQ(d("-12.50").abs().toString(), QStringLiteral("12.5"));
    EXPECT_EQ(d("12.50").abs(), d("12.5"));
    // Negating zero must not produce a minus sign in the text.
    EXPECT_EQ((-Decimal()).toString(), QStringLiteral("0"));
}

TEST(Decimal, RatioBecomesADoubleOnlyAtTheEnd)
{
    EXPECT_DOUBLE_EQ((d("25") / d("100")).toDouble(), 0.25);
    // A third cut at 34 digits is still far more precise than a double, so the cut does not show
    // after conversion.
    EXPECT_DOUBLE_EQ((d("1") / 3).toDouble(), 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(d("-1234.5").toDouble(), -1234.5);
}

// Division by zero returns a value instead of failing, so callers have to ask isFinite(). A
// nonzero dividend gives an infinity with its sign, and zero by zero gives NaN.
TEST(Decimal, DividingByZeroGivesAValueThatIsNotFinite)
{
    const Decimal infinite = Decimal(5) / 0;
    EXPECT_FALSE(infinite.isFinite());
    EXPECT_EQ(infinite.toString(), QStringLiteral("Infinity"));
    EXPECT_EQ((Decimal(-5) / 0).toString(), QStringLiteral("-Infinity"));

    const Decimal undefined = Decimal(0) / 0;
    EXPECT_FALSE(undefined.isFinite());
    EXPECT_FALSE(undefined.isNegative());
    EXPECT_EQ(undefined.toString(), QStringLiteral("NaN"));
    // NaN differs even from itself, so it could not be found again as a key in a QHash.
    EXPECT_NE(undefined, undefined);
    // Unordered means that less, equal and greater are all false. Such values must be kept out of
    // std::sort, which needs a consistent order.
    EXPECT_EQ(undefined <=> Decimal(), std::partial_ordering::unordered);
    EXPECT_EQ(undefined.rounded(2).toString(), QStringLiteral("NaN"));
    EXPECT_TRUE(Decimal(1).isFinite());
}

} // namespace
