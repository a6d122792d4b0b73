/*
 * Writes decimal amounts as currency text through ICU and reads typed amounts back. Writing
 * settles the currency first, then takes a formatter from a cache kept per thread. One flag,
 * shared by the whole process, replaces every written amount with bullets and signals when it
 * changes. Reading uses no locale: it tells the decimal mark from grouping by the text alone.
 */
#include "MoneyFormat.h"

#include <QHash>

#include <unicode/numberformatter.h>
#include <unicode/ucurr.h>
#include <unicode/uloc.h>

#include <algorithm>
#include <array>

namespace {

using icu::number::LocalizedNumberFormatter;

// The currency signs an amount may be typed with, which reading it leaves out.
constexpr QStringView currencySigns = u"\u20B9$\u20AC\u00A3\u00A5";

QString fromICU(const icu::UnicodeString &text)
{
    // The length is passed because ICU's buffer need not end in a null character.
    return QString::fromUtf16(text.getBuffer(), text.length());
}

// Accepts exactly three ASCII letters in either case. This tests the form only, not whether such a
// currency exists; the ICU calls that take a code as a raw pointer rely on that length.
bool isWellFormedCode(const QString &code)
{
    if (code.size() != 3)
        return false;
    for (const QChar c : code) {
        if (!(c >= u'A' && c <= u'Z') && !(c >= u'a' && c <= u'z'))
            return false;
    }
    return true;
}

// Building a formatter loads locale data: keep one per locale and currency.
const LocalizedNumberFormatter &formatter(const Locale &locale, const QString &currencyCode)
{
    // One cache per thread needs no lock. The returned reference points into the hash, and a later
    // insert may move its entries, so use it before asking for another formatter.
    thread_local QHash<QString, LocalizedNumberFormatter> formatters;
    const QString key = locale.name(Locale::Category::Monetary) + u'/' + currencyCode;
    const auto found = formatters.constFind(key);
    if (found != formatters.cend())
        return *found;

    // Amounts with more fraction digits than the currency has round as money does everywhere else
    // here: ties away from zero (ICU's own default is ties to even).
    auto settings = icu::number::NumberFormatter::withLocale(locale.icuLocale(Locale::Category::Monetary))
                        .roundingMode(UNUM_ROUND_HALFUP);
    UErrorCode status = U_ZERO_ERROR;
    const icu::CurrencyUnit unit(currencyCode.utf16(), status);
    if (isWellFormedCode(currencyCode) && U_SUCCESS(status))
        settings = settings.unit(unit);
    else
        // No currency to speak of (an empty code): the number as the locale writes it, in cents.
        settings = settings.precision(icu::number::Precision::fixedFraction(2));
    return *formatters.insert(key, settings);
}

// The currency's name or symbol from the locale data; none when the data has nothing but the code.
std::optional<QString> currencyName(const QString &code, const char *localeID, UCurrNameStyle style)
{
    if (!isWellFormedCode(code))
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    UBool isChoiceFormat = false;
    int32_t length = 0;
    const UChar *name = ucurr_getName(
        reinterpret_cast<const UChar *>(code.utf16()), localeID, style, &isChoiceFormat, &length, &status);
    if (U_FAILURE(status) || !name)
        return std::nullopt;
    const QString text = QString::fromUtf16(name, length);
    // ICU hands back the code itself when it has no entry for it, which would otherwise pass for a
    // name.
    if (text.compare(code, Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return text;
}

// Finds the currency through the locale's region. The "C" locale arrives as en_US_POSIX, whose
// region is US, and so gives USD.
std::optional<QString> localeCurrency(const Locale &locale)
{
    const icu::Locale icuLocale = locale.icuLocale(Locale::Category::Monetary);
    std::string localeID = icuLocale.getName();
    if (*icuLocale.getCountry() == '\0') {
        // "de" speaks the currency of the region it is most likely spoken in.
        std::array<char, ULOC_FULLNAME_CAPACITY> likely {};
        UErrorCode status = U_ZERO_ERROR;
        uloc_addLikelySubtags(localeID.c_str(), likely.data(), likely.size(), &status);
        // ICU reports a result that fills the buffer without a closing null as a warning, which
        // U_SUCCESS lets through, yet the assignment below needs that null. For "de" the result is
        // "de_Latn_DE", which leads to EUR.
        if (U_SUCCESS(status) && status != U_STRING_NOT_TERMINATED_WARNING)
            localeID = likely.data();
    }
    // Three letters and the closing null.
    std::array<UChar, 4> code {};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucurr_forLocale(localeID.c_str(), code.data(), code.size(), &status);
    if (U_FAILURE(status) || length != 3)
        return std::nullopt;
    return QString::fromUtf16(code.data(), length);
}

} // namespace

MoneyFormat &MoneyFormat::instance()
{
    static MoneyFormat moneyFormat;
    return moneyFormat;
}

bool MoneyFormat::amountsHidden()
{
    return instance().m_amountsHidden;
}

void MoneyFormat::setAmountsHidden(bool hidden)
{
    MoneyFormat &self = instance();
    if (self.m_amountsHidden == hidden)
        return;
    // Stored before the signal, so a slot that calls amountsHidden() already sees the new value.
    self.m_amountsHidden = hidden;
    emit self.amountsHiddenChanged();
}

QString MoneyFormat::string(
    const Decimal &amount, const std::optional<QString> &currencyCode, const Locale &locale)
{
    // Always six bullets, so the length says nothing about the size of the amount.
    if (amountsHidden())
        return QStringLiteral("\u2022\u2022\u2022\u2022\u2022\u2022");
    // The amount reaches ICU as decimal text and never passes through a double, so no digit
    // changes on the way.
    const std::string digits = amount.toICUString();
    UErrorCode status = U_ZERO_ERROR;
    const icu::number::FormattedNumber formatted
        = formatter(locale, resolvedCurrencyCode(currencyCode, locale)).formatDecimal(digits, status);
    const icu::UnicodeString text = formatted.toString(status);
    // One check covers both calls, since ICU functions leave an earlier failure in the status. The
    // plain digits then stand in for the formatted text.
    if (U_FAILURE(status))
        return QString::fromStdString(digits);
    return fromICU(text);
}

QString MoneyFormat::resolvedCurrencyCode(const std::optional<QString> &currencyCode, const Locale &locale)
{
    // An empty code is returned as it is and leads to a number without a currency; only nullopt
    // asks the locale. A caller must not swap one for the other.
    if (currencyCode)
        return *currencyCode;
    return localeCurrency(locale).value_or(QStringLiteral("USD"));
}

std::optional<QString> MoneyFormat::currencySymbol(const QString &currencyCode)
{
    // The fixed en_US data gives the same symbol whatever the user's locale: "€" for EUR, but none
    // for CHF, whose symbol there is just its code.
    return currencyName(currencyCode, "en_US", UCURR_SYMBOL_NAME);
}

QString MoneyFormat::currencyLabel(const QString &currencyCode, const Locale &locale)
{
    const std::optional<QString> name
        = currencyName(currencyCode, locale.icuLocale(Locale::Category::Monetary).getName(), UCURR_LONG_NAME);
    if (!name || *name == currencyCode)
        return currencyCode;
    return currencyCode + QStringLiteral(" \u2014 ") + *name;
}

const QStringList &MoneyFormat::commonCurrencyCodes()
{
    // The order here is the order of the menu built by currencyMenuLabels().
    static const QStringList codes = {
        QStringLiteral("USD"),
        QStringLiteral("EUR"),
        QStringLiteral("GBP"),
        QStringLiteral("INR"),
        QStringLiteral("AUD"),
        QStringLiteral("CAD"),
        QStringLiteral("CHF"),
        QStringLiteral("CNY"),
        QStringLiteral("JPY"),
        QStringLiteral("AED"),
        QStringLiteral("SGD"),
        QStringLiteral("SAR"),
        QStringLiteral("QAR"),
        QStringLiteral("KWD"),
        QStringLiteral("BHD"),
        QStringLiteral("OMR"),
        QStringLiteral("MYR"),
        QStringLiteral("THB"),
        QStringLiteral("IDR"),
        QStringLiteral("PHP"),
        QStringLiteral("VND"),
        QStringLiteral("KRW"),
        QStringLiteral("BRL"),
        QStringLiteral("MXN"),
        QStringLiteral("ZAR"),
        QStringLiteral("NGN"),
        QStringLiteral("KES"),
        QStringLiteral("EGP"),
        QStringLiteral("TRY"),
        QStringLiteral("RUB"),
        QStringLiteral("PLN"),
        QStringLiteral("SEK"),
        QStringLiteral("NOK"),
        QStringLiteral("DKK"),
        QStringLiteral("NZD"),
        QStringLiteral("HKD"),
        QStringLiteral("LKR"),
        QStringLiteral("PKR"),
        QStringLiteral("BDT"),
        QStringLiteral("NPR"),
    };
    return codes;
}

// Strips blanks and currency signs, reduces the marks to at most one decimal point where it can,
// and leaves the verdict to Decimal::fromString(). Empty text, or text with only blanks and signs,
// gives none.
std::optional<Decimal> MoneyFormat::parse(const QString &typed)
{
    QString text = typed.trimmed();
    text.remove(QChar(0x00A0));
    text.remove(u' ');
    for (const QChar sign : currencySigns)
        text.remove(sign);
    if (text.isEmpty())
        return std::nullopt;

    const bool hasComma = text.contains(u',');
    const bool hasDot = text.contains(u'.');
    if (hasComma && hasDot) {
        // With both marks present, the last one is the decimal mark: "1,234.56" and "1.234,56"
        // both become "1234.56".
        if (text.lastIndexOf(u',') < text.lastIndexOf(u'.')) {
            text.remove(u',');
        } else {
            // The grouping dots must go before the comma becomes a dot, or the decimal point would
            // be removed with them.
            text.remove(u'.');
            text.replace(u',', u'.');
        }
    } else if (hasDot) {
        // Two or more dots can only be grouping; one is the decimal point.
        if (text.count(u'.') >= 2)
            text.remove(u'.');
    } else if (hasComma) {
        // One comma before at most two digits is the decimal mark; otherwise commas group digits.
        const QStringList pieces = text.split(u',');
        // So "12,5" becomes "12.5" while "1,234" becomes "1234". A single dot is treated
        // differently above: "1.234" stays a fraction.
        text = pieces.size() == 2 && pieces[1].size() < 3 ? pieces.join(u'.') : pieces.join(QString());
    }
    // Whatever is left must be a number as a whole: nothing typed is silently dropped.
    return Decimal::fromString(text);
}

// Checks characters, not form: empty text and a lone "-" pass here although parse() gives none for
// them. A new sign in currencySigns is accepted here and stripped by parse() alike.
bool MoneyFormat::isAmountInput(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.isSpace() || (c >= u'0' && c <= u'9') || QStringView(u".,+-").contains(c)
            || currencySigns.contains(c);
    });
}

QString MoneyFormat::currencyChoiceLabel(const QString &code, const QString &appCode, const Locale &locale)
{
    return code.isEmpty() ? QString(u"Same as app setting (" + appCode + u')') : currencyLabel(code, locale);
}

QStringList MoneyFormat::currencyMenuLabels(const QString &appCode, const Locale &locale)
{
    // The entry for the app's own currency comes first, so the label of commonCurrencyCodes()[i]
    // stands at index i + 1.
    QStringList labels { currencyChoiceLabel({}, appCode, locale) };
    for (const QString &code : commonCurrencyCodes())
        labels.append(currencyLabel(code, locale));
    return labels;
}
