/*
 * Tests MoneyFormat as a set of static calls that turn a Decimal, an optional currency code and a
 * Locale into text, and typed text back into a Decimal. Most tests are tables: each row is plain
 * literals, which the two helpers below turn into the argument types, and the loop names the row
 * in its failure message. The hidden-amounts flag is the one piece of state here. It lives in the
 * shared MoneyFormat instance, so the test that sets it must also clear it, or later tests would
 * see bullets in place of amounts.
 */
#include "MoneyFormat.h"
#include "QtPrinters.h"

#include <QSet>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Amounts are written as text so that they never pass through a double. A value such as 0.005 has
// no exact binary form, and the rows that test rounding of ties need the exact tie.
Decimal d(const char *text)
{
    return Decimal::fromString(QString::fromLatin1(text)).value();
}

// Keeps "no code given" apart from "an empty code". A null pointer becomes nullopt, which lets the
// locale choose the currency, while u"" becomes a present but empty string, which gives a bare
// number such as 12.50.
std::optional<QString> code(const char16_t *text)
{
    return text ? std::optional<QString>(QString::fromUtf16(text)) : std::nullopt;
}

// Expected texts are written out with their exact characters: U+00A0 no-break space, U+202F narrow
// no-break space, U+2212 minus sign, U+FFE5 fullwidth yen sign.
struct FormatCase {
    const char *locale;
    const char *amount;
    const char16_t *currencyCode; // null: none given
    // Compared character by character, so a plain space where U+00A0 belongs fails the row.
    const char16_t *expected;
};

TEST(MoneyFormat, FormatsInTheLocaleWithTheCurrencysDigits)
{
    // The currency decides the number of fraction digits: 1234.5678 in KWD keeps three and gives
    // 1,234.568, while 1234.5 in JPY keeps none and gives 1,235. The locale decides the grouping,
    // the marks and the side of the symbol: 1234567.5 is 1,234,567.50 in en_US, 12,34,567.50 in
    // en_IN and 1.234.567,50 with a trailing € in de_DE.
    const FormatCase cases[] = {
        { "en_US", "1234.5", u"USD", u"$1,234.50" },
        { "en_US", "-1234.5", u"USD", u"-$1,234.50" },
        { "en_US", "0", u"USD", u"$0.00" },
        { "en_US", "1234567.5", nullptr, u"$1,234,567.50" },
        { "en_US", "1234.5", u"EUR", u"€1,234.50" },
        { "en_US", "1234.5", u"CHF", u"CHF\u00A01,234.50" },
        { "en_US", "1234.5678", u"KWD", u"KWD\u00A01,234.568" },
        // More fraction digits than the currency has: ties round away from zero.
        { "en_US", "0.125", u"USD", u"$0.13" },
        { "en_US", "-0.125", u"USD", u"-$0.13" },
        { "en_US", "2.5", u"JPY", u"¥3" },
        { "en_US", "1234.5", u"JPY", u"¥1,235" },
        // No currency to speak of: the number alone, in cents.
        { "en_US", "12.5", u"", u"12.50" },

        { "de_DE", "1234.5", u"EUR", u"1.234,50\u00A0€" },
        { "de_DE", "-1234.5", u"EUR", u"-1.234,50\u00A0€" },
        { "de_DE", "1234567.5", nullptr, u"1.234.567,50\u00A0€" },
        { "de_DE", "1234.5", u"USD", u"1.234,50\u00A0$" },
        { "de_DE", "0.005", u"EUR", u"0,01\u00A0€" },

        { "ja_JP", "1234", u"JPY", u"\uFFE51,234" },
        { "ja_JP", "-1234", nullptr, u"-\uFFE51,234" },
        { "ja_JP", "0.5", u"JPY", u"\uFFE51" },
        { "ja_JP", "1234.5", u"USD", u"$1,234.50" },

        { "en_IN", "1234567.5", u"INR", u"₹12,34,567.50" },
        { "en_IN", "-1234567.5", nullptr, u"-₹12,34,567.50" },
        { "en_IN", "999.99", u"INR", u"₹999.99" },
        { "en_IN", "123456789", u"USD", u"$12,34,56,789.00" },

        { "fr_FR", "1234.5", u"EUR", u"1\u202F234,50\u00A0€" },
        { "sv_SE", "-1234.5", u"SEK", u"\u22121\u00A0234,50\u00A0kr" },
        // A locale without a region formats in the currency it most likely speaks.
        { "de", "1234.5", nullptr, u"1.234,50\u00A0€" },
    };
    for (const FormatCase &c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.amount);
        // Each row builds its own Locale, so the result does not depend on the settings of the
        // machine that runs the test.
        const Locale locale { QString::fromLatin1(c.locale) };
        EXPECT_EQ(
            MoneyFormat::string(d(c.amount), code(c.currencyCode), locale), QString::fromUtf16(c.expected));
    }
}

TEST(MoneyFormat, HiddenAmountsAreSixBulletsAndTheChangeIsObservable)
{
    // The spy counts only signals sent after it is attached, so it has to come before the first
    // change. The assertion below makes sure the flag starts out false, since otherwise the first
    // set would be no change.
    QSignalSpy changes(&MoneyFormat::instance(), &MoneyFormat::amountsHiddenChanged);
    ASSERT_FALSE(MoneyFormat::amountsHidden());

    MoneyFormat::setAmountsHidden(true);
    // Reads the flag by name through Qt's property system, which checks that it is exposed as a
    // property and not just as a static getter.
    EXPECT_TRUE(MoneyFormat::instance().property("amountsHidden").toBool());
    const Locale german(QStringLiteral("de_DE"));
    // Zero, negative, small and plain amounts, with a code, without one and with an empty one,
    // give the same text. The mask thus gives away neither the sign, the size nor the currency.
    for (const auto &[amount, currencyCode] :
        { std::pair { d("0"), code(u"USD") }, std::pair { d("-1234.5"), code(u"EUR") },
            std::pair { d("0.01"), code(nullptr) }, std::pair { d("1"), code(u"") } }) {
        SCOPED_TRACE(amount.toString().toStdString());
        EXPECT_EQ(MoneyFormat::string(amount, currencyCode, german), QStringLiteral("••••••"));
    }

    // Setting the value it already has sends no signal, so the count stays at 1. The change back
    // to false makes it 2.
    MoneyFormat::setAmountsHidden(true);
    EXPECT_EQ(changes.count(), 1);
    MoneyFormat::setAmountsHidden(false);
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(
        MoneyFormat::string(d("1"), code(u"USD"), Locale(QStringLiteral("en_US"))), QStringLiteral("$1.00"));
}

struct ResolveCase {
    const char *locale;
    const char16_t *given;
    const char *expected;
};

TEST(MoneyFormat, ResolvesTheAppCurrency)
{
    // A given code is returned as it stands, without a check: "xyz" stays "xyz" and the empty code
    // stays empty. Only a null code asks the locale, and where the locale leads to no currency, as
    // with "xx", the answer is USD.
    const ResolveCase cases[] = {
        { "en_US", u"EUR", "EUR" },
        { "en_US", u"", "" },
        { "de_DE", u"xyz", "xyz" },
        { "en_US", nullptr, "USD" },
        { "de_DE", nullptr, "EUR" },
        { "ja_JP", nullptr, "JPY" },
        { "en_IN", nullptr, "INR" },
        { "de_CH", nullptr, "CHF" },
        // No region: the region the language is most likely spoken in.
        { "de", nullptr, "EUR" },
        { "ja", nullptr, "JPY" },
        { "C", nullptr, "USD" },
        // No currency anywhere.
        { "en_001", nullptr, "USD" },
        { "xx", nullptr, "USD" },
    };
    for (const ResolveCase &c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(MoneyFormat::resolvedCurrencyCode(code(c.given), Locale(QString::fromLatin1(c.locale))),
            QLatin1String(c.expected));
    }
}

TEST(MoneyFormat, SymbolsAreEnglishUnitedStatesOnesAndNeverTheCode)
{
    // A currency without a symbol of its own gives nullopt instead of its code, so a caller can
    // tell the two apart. CHF is such a case: the formatted amount above shows the letters CHF,
    // yet there is no symbol here. Unknown, empty and overlong codes end the same way.
    const std::pair<const char *, std::optional<QString>> cases[] = {
        { "USD", QStringLiteral("$") },
        { "EUR", QStringLiteral("€") },
        { "GBP", QStringLiteral("£") },
        { "JPY", QStringLiteral("¥") },
        { "INR", QStringLiteral("₹") },
        { "CAD", QStringLiteral("CA$") },
        { "CHF", std::nullopt },
        { "KWD", std::nullopt },
        { "ABC", std::nullopt },
        { "", std::nullopt },
        { "Dollar", std::nullopt },
    };
    for (const auto &[currencyCode, symbol] : cases) {
        SCOPED_TRACE(currencyCode);
        EXPECT_EQ(MoneyFormat::currencySymbol(QString::fromLatin1(currencyCode)), symbol);
    }
}

struct LabelCase {
    const char *locale;
    const char *currencyCode;
    const char16_t *expected;
};

TEST(MoneyFormat, LabelsNameTheCurrencyInTheLocale)
{
    // A label is the code, an em dash and the currency's name in the language of the locale. When
    // no name is known the dash goes too, so "ABC" gives just ABC and an empty code gives an empty
    // label.
    const LabelCase cases[] = {
        { "en_US", "EUR", u"EUR \u2014 Euro" },
        { "en_US", "USD", u"USD \u2014 US Dollar" },
        { "de_DE", "USD", u"USD \u2014 US-Dollar" },
        { "ja_JP", "JPY", u"JPY \u2014 日本円" },
        { "en_US", "ABC", u"ABC" },
        { "en_US", "", u"" },
    };
    for (const LabelCase &c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.currencyCode);
        EXPECT_EQ(MoneyFormat::currencyLabel(
                      QString::fromLatin1(c.currencyCode), Locale(QString::fromLatin1(c.locale))),
            QString::fromUtf16(c.expected));
    }
}

TEST(MoneyFormat, CommonCurrenciesAreFortyKnownCodesInMenuOrder)
{
    const QStringList &codes = MoneyFormat::commonCurrencyCodes();
    // Stops the test on a wrong size, as the slices of ten below would then only repeat the same
    // failure.
    ASSERT_EQ(codes.size(), 40);
    EXPECT_EQ(codes.mid(0, 10).join(u' '), QStringLiteral("USD EUR GBP INR AUD CAD CHF CNY JPY AED"));
    EXPECT_EQ(codes.mid(10, 10).join(u' '), QStringLiteral("SGD SAR QAR KWD BHD OMR MYR THB IDR PHP"));
    EXPECT_EQ(codes.mid(20, 10).join(u' '), QStringLiteral("VND KRW BRL MXN ZAR NGN KES EGP TRY RUB"));
    EXPECT_EQ(codes.mid(30, 10).join(u' '), QStringLiteral("PLN SEK NOK DKK NZD HKD LKR PKR BDT NPR"));
    // A set drops duplicates, so a size of 40 means that no code is listed twice.
    EXPECT_EQ(QSet<QString>(codes.begin(), codes.end()).size(), 40);
    const Locale english(QStringLiteral("en_US"));
    // The dash is in a label only when the currency has a name, as the ABC row of the label test
    // shows, so finding it proves that the code is a known one.
    for (const QString &currencyCode : codes)
        EXPECT_TRUE(MoneyFormat::currencyLabel(currencyCode, english).contains(u'\u2014'))
            << currencyCode.toStdString();
}

struct ParseCase {
    const char16_t *typed;
    const char *amount; // null: none
};

TEST(MoneyFormat, ParsesWhatTheUserTyped)
{
    // A lone comma is a decimal mark before one or two digits, so 12,5 is 12.5, and a group mark
    // before three, so 1,234 is 1234. A lone dot stays a decimal mark even before three digits:
    // 1.234 is 1.234. A separator that repeats only groups, so 1.2.3 is 123. When both kinds
    // occur, the later one is the decimal mark: 1.234,5 and 1,234.5 are the same amount.
    const ParseCase cases[] = {
        // The worked table.
        { u"1,234.5", "1234.5" },
        { u"1.234,5", "1234.5" },
        { u"12,5", "12.5" },
        { u"12,50", "12.5" },
        { u"1,234", "1234" },
        { u"1.234", "1.234" },
        { u"1.2.3", "123" },
        { u"1,23,456", "123456" },
        { u"₹ 1,500", "1500" },
        { u"$12.50", "12.5" },
        { u"1 000,5", "1000.5" },
        { u"1,,5", "15" },
        { u"", nullptr },
        { u"   ", nullptr },
        { u"€", nullptr },
        // Edges.
        { u"12,", "12" },
        { u"  42.10\n", "42.1" },
        { u"-1,234.5", "-1234.5" },
        { u"1\u00A0234,5", "1234.5" },
        { u"£3.20", "3.2" },
        { u"¥1,500", "1500" },
        { u"€ 9,99", "9.99" },
        { u".5", "0.5" },
        { u"1,234,567", "1234567" },
        { u"1,234,567.89", "1234567.89" },
        { u"1.234.567,89", "1234567.89" },
        // Whatever is left after the separators must be a number as a whole.
        { u"1\t000", nullptr },
        { u"1,\t000", nullptr },
        { u"1.2,3.4", nullptr },
        { u"12abc", nullptr },
        { u"1e3", nullptr },
        { u"abc", nullptr },
        { u"\u22125", nullptr },
        { u"CHF 12", nullptr },
        { u"\u202F", nullptr },
        { u"1\u202F234", nullptr },
        { u"-", nullptr },
        { u",", nullptr },
        { u".", nullptr },
    };
    for (const ParseCase &c : cases) {
        const QString typed = QString::fromUtf16(c.typed);
        SCOPED_TRACE(typed.toStdString());
        const std::optional<Decimal> parsed = MoneyFormat::parse(typed);
        if (!c.amount) {
            // On a failure the message shows the amount that was read where none was expected.
            EXPECT_FALSE(parsed.has_value()) << parsed.value_or(Decimal());
            continue;
        }
        // Has to stop the test, because the lines below dereference the optional.
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(*parsed, d(c.amount));
        // The text is compared as well as the value, so 12,50 must come out as 12.5, without the
        // trailing zero.
        EXPECT_EQ(parsed->toString(), QLatin1String(c.amount));
        EXPECT_TRUE(MoneyFormat::isAmountInput(typed)) << "an amount field takes what reads as an amount";
    }
}

// An amount field refuses a letter or a sign that no amount is written with, which would only be read as no
// amount.
TEST(MoneyFormat, AnAmountFieldTakesOnlyWhatAmountsAreWrittenWith)
{
    // The field judges single characters and not the whole text, since an amount passes through
    // unfinished states while it is typed. "-" and "1.2,3.4" are therefore taken here although
    // parse() finds no amount in them. Only the ASCII hyphen counts as a minus, so U+2212 is
    // refused.
    const struct {
        const char16_t *typed;
        bool taken;
    } cases[] = {
        { u"", true },
        { u"+12", true },
        { u"-", true },
        { u"1.2,3.4", true },
        { u"Max", false },
        { u"12abc", false },
        { u"1e3", false },
        { u"CHF 12", false },
        { u"\u22125", false },
        { u"12%", false },
        { u"(12)", false },
    };
    for (const auto &c : cases)
        EXPECT_EQ(MoneyFormat::isAmountInput(QString::fromUtf16(c.typed)), c.taken)
            << QString::fromUtf16(c.typed).toStdString();
}

} // namespace
