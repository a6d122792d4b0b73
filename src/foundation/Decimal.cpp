#include "Decimal.h"

#include <QByteArray>
#include <QHashFunctions>

#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <ostream>

// After every other header: the library's macros rename words such as bid128_add.
#include <bid_conf.h>
#include <bid_functions.h>

// The bridge between Decimal's two words and the library's type.
struct DecimalBits {
    static BID_UINT128 of(const Decimal &d)
    {
        BID_UINT128 value;
        value.w[0] = d.m_low;
        value.w[1] = d.m_high;
        return value;
    }

    static Decimal make(BID_UINT128 value)
    {
        Decimal d;
        d.m_low = value.w[0];
        d.m_high = value.w[1];
        return d;
    }
};

namespace {

// Results that need more than 34 digits (a third, say) are rounded at the 34th.
constexpr _IDEC_round arithmeticRounding = BID_ROUNDING_TO_NEAREST;

// The coefficient's digits without leading zeros, and the exponent; zero is "0" with exponent 0.
struct Parts {
    bool negative = false;
    bool finite = true;
    bool zero = false;
    std::string digits;
    int exponent = 0;
};

Parts parts(BID_UINT128 value)
{
    Parts result;
    result.negative = bid128_isSigned(value);
    if (!bid128_isFinite(value)) {
        result.finite = false;
        result.negative = result.negative && bid128_isInf(value);
        result.digits = bid128_isInf(value) ? "Infinity" : "NaN";
        return result;
    }
    if (bid128_isZero(value)) {
        result.zero = true;
        result.negative = false;
        // One digit, not the literal "0": at -O3 GCC 12 warns falsely of an overlapping copy when a string is
        // given a one-character literal (GCC bug 105329).
        result.digits.assign(1, '0');
        return result;
    }
    // The library writes a finite value as sign, coefficient digits, "E", signed exponent.
    std::array<char, 64> text {};
    _IDEC_flags flags = 0;
    bid128_to_string(text.data(), value, &flags);
    const char *digits = text.data() + 1;
    const char *e = std::strchr(digits, 'E');
    result.digits.assign(digits, static_cast<size_t>(e - digits));
    result.digits.erase(0, result.digits.find_first_not_of('0'));
    result.exponent = std::atoi(e + 1);
    return result;
}

// A finite value whose coefficient lies within the low word (every amount a ledger holds) is written from its
// bits, as the library reads them (sign, 14 bits of exponent, coefficient): exports and reports write a
// million of them. None for any other.
std::optional<std::string> shortPlainText(BID_UINT128 value)
{
    constexpr quint64 steering = quint64(3) << 61;
    constexpr quint64 coefficientHigh = (quint64(1) << 49) - 1;
    constexpr int exponentBias = 6176;
    if ((value.w[1] & steering) == steering || (value.w[1] & coefficientHigh) != 0)
        return std::nullopt;
    quint64 coefficient = value.w[0];
    int exponent = static_cast<int>((value.w[1] >> 49) & 0x3FFF) - exponentBias;
    if (coefficient == 0)
        return std::string(1, '0');
    while (exponent < 0 && coefficient % 10 == 0) {
        coefficient /= 10;
        ++exponent;
    }
    // 20 digits, up to 19 zeros before them or 6,111 after them, a sign and a point.
    std::array<char, 24> digits {};
    const auto count = static_cast<int>(
        std::to_chars(digits.data(), digits.data() + digits.size(), coefficient).ptr - digits.data());
    std::string text;
    if (value.w[1] >> 63)
        text += '-';
    if (exponent >= 0) {
        text.append(digits.data(), static_cast<size_t>(count));
        text.append(static_cast<size_t>(exponent), '0');
    } else if (count + exponent <= 0) {
        text += "0.";
        text.append(static_cast<size_t>(-(count + exponent)), '0');
        text.append(digits.data(), static_cast<size_t>(count));
    } else {
        text.append(digits.data(), static_cast<size_t>(count + exponent));
        text += '.';
        text.append(digits.data() + count + exponent, static_cast<size_t>(-exponent));
    }
    return text;
}

std::string plainText(BID_UINT128 value)
{
    if (std::optional<std::string> text = shortPlainText(value))
        return *std::move(text);
    Parts p = parts(value);
    if (!p.finite || p.zero)
        return p.negative ? "-" + p.digits : p.digits;
    while (p.exponent < 0 && p.digits.back() == '0') {
        p.digits.pop_back();
        ++p.exponent;
    }
    std::string text = p.negative ? "-" : "";
    if (p.exponent >= 0) {
        text += p.digits;
        text.append(static_cast<size_t>(p.exponent), '0');
        return text;
    }
    const long point = static_cast<long>(p.digits.size()) + p.exponent;
    if (point <= 0) {
        text += "0.";
        text.append(static_cast<size_t>(-point), '0');
        text += p.digits;
    } else {
        text.append(p.digits, 0, static_cast<size_t>(point));
        text += '.';
        text.append(p.digits, static_cast<size_t>(point));
    }
    return text;
}

bool isPlainDecimal(QStringView text)
{
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    bool sawDigit = false;
    bool sawPoint = false;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9')
            sawDigit = true;
        else if (c == u'.' && !sawPoint)
            sawPoint = true;
        else
            return false;
    }
    return sawDigit;
}

// A short plain text (at most 19 significant digits) is built directly: the coefficient is its digits, the
// exponent minus the number of digits after the point, as the library would make it. Amounts read at
// start-up are nearly all of this kind. None for anything else, which takes the library's way.
std::optional<BID_UINT128> shortPlainDecimal(QStringView text)
{
    constexpr qsizetype longest = 40;
    constexpr int exponentBias = 6176;
    if (text.isEmpty() || text.size() > longest)
        return std::nullopt;
    qsizetype i = 0;
    const bool negative = text[0] == u'-';
    if (negative || text[0] == u'+')
        ++i;
    quint64 coefficient = 0;
    int significant = 0;
    int fractionDigits = 0;
    bool sawDigit = false;
    bool sawPoint = false;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') {
            sawDigit = true;
            if (coefficient != 0 || c != u'0')
                ++significant;
            if (significant > 19)
                return std::nullopt;
            coefficient = coefficient * 10 + (c - u'0');
            if (sawPoint)
                ++fractionDigits;
        } else if (c == u'.' && !sawPoint) {
            sawPoint = true;
        } else {
            return std::nullopt;
        }
    }
    if (!sawDigit)
        return std::nullopt;
    BID_UINT128 value;
    value.w[0] = coefficient;
    value.w[1] = (negative ? 0x8000'0000'0000'0000ULL : 0)
        | (static_cast<quint64>(exponentBias - fractionDigits) << 49);
    return value;
}

} // namespace

Decimal Decimal::fromInt64(qint64 value)
{
    return DecimalBits::make(bid128_from_int64(value));
}

std::optional<Decimal> Decimal::fromString(QStringView text)
{
    if (const std::optional<BID_UINT128> value = shortPlainDecimal(text))
        return DecimalBits::make(*value);
    if (!isPlainDecimal(text))
        return std::nullopt;
    QByteArray latin1 = text.toLatin1();
    _IDEC_flags flags = 0;
    const BID_UINT128 value = bid128_from_string(latin1.data(), arithmeticRounding, &flags);
    // Any flag means the text did not fit exactly (too many digits, out of range).
    if (flags != 0 || !bid128_isFinite(value))
        return std::nullopt;
    return DecimalBits::make(value);
}

QString Decimal::toString() const
{
    return QString::fromStdString(plainText(DecimalBits::of(*this)));
}

std::string Decimal::toICUString() const
{
    return plainText(DecimalBits::of(*this));
}

bool Decimal::isZero() const
{
    return bid128_isZero(DecimalBits::of(*this));
}

bool Decimal::isNegative() const
{
    const BID_UINT128 value = DecimalBits::of(*this);
    return bid128_isSigned(value) && !bid128_isZero(value) && !bid128_isNaN(value);
}

bool Decimal::isFinite() const
{
    return bid128_isFinite(DecimalBits::of(*this));
}

Decimal Decimal::abs() const
{
    return DecimalBits::make(bid128_abs(DecimalBits::of(*this)));
}

Decimal Decimal::rounded(int places) const
{
    const BID_UINT128 value = DecimalBits::of(*this);
    if (!bid128_isFinite(value))
        return *this;
    _IDEC_flags flags = 0;
    // Already no finer than asked: quantizing would only add digits, and could run out of them.
    if (bid128_quantexp(value, &flags) >= -places)
        return *this;
    const BID_UINT128 quantum = bid128_scalbn(bid128_from_int64(1), -places, arithmeticRounding, &flags);
    return DecimalBits::make(bid128_quantize(value, quantum, BID_ROUNDING_TIES_AWAY, &flags));
}

double Decimal::toDouble() const
{
    _IDEC_flags flags = 0;
    return bid128_to_binary64(DecimalBits::of(*this), arithmeticRounding, &flags);
}

// Packed: the sign in bit 62, the 14 bits of the exponent field below it from bit 48, the coefficient in
// the 48 bits below, as the library keeps them in the high and low words.
std::optional<quint64> Decimal::packed() const
{
    constexpr quint64 steering = quint64(3) << 61;
    constexpr quint64 coefficientHigh = (quint64(1) << 49) - 1;
    if ((m_high & steering) == steering || (m_high & coefficientHigh) != 0 || m_low >> 48 != 0)
        return std::nullopt;
    return ((m_high >> 63) << 62) | (((m_high >> 49) & 0x3FFF) << 48) | m_low;
}

Decimal Decimal::unpacked(quint64 packed)
{
    Decimal d;
    d.m_low = packed & ((quint64(1) << 48) - 1);
    d.m_high = (((packed >> 62) & 1) << 63) | (((packed >> 48) & 0x3FFF) << 49);
    return d;
}

Decimal Decimal::operator-() const
{
    return DecimalBits::make(bid128_negate(DecimalBits::of(*this)));
}

namespace {

// Sums and differences of amounts with the same exponent whose coefficients fit in 62 bits (nearly every sum
// a ledger makes) are exact in 64-bit integers: computed here, as the library would, without its general
// path.
bool addSameExponent(quint64 &low, quint64 &high, quint64 otherLow, quint64 otherHigh, bool subtract)
{
    constexpr quint64 sign = quint64(1) << 63;
    // Both top bits of the exponent field set: a large coefficient, infinity or NaN.
    constexpr quint64 steering = quint64(3) << 61;
    constexpr quint64 coefficientHigh = (quint64(1) << 49) - 1;
    constexpr quint64 small = quint64(1) << 62;
    if ((high & steering) == steering || (otherHigh & steering) == steering || (high & coefficientHigh) != 0
        || (otherHigh & coefficientHigh) != 0 || (high & ~sign) != (otherHigh & ~sign) || low >= small
        || otherLow >= small)
        return false;
    const bool negativeA = (high & sign) != 0;
    const bool negativeB = ((otherHigh & sign) != 0) != subtract;
    const qint64 sum = (negativeA ? -static_cast<qint64>(low) : static_cast<qint64>(low))
        + (negativeB ? -static_cast<qint64>(otherLow) : static_cast<qint64>(otherLow));
    // An exact zero is positive, unless both terms were negative zeros.
    const bool negative = sum < 0 || (sum == 0 && negativeA && negativeB);
    low = static_cast<quint64>(sum < 0 ? -sum : sum);
    high = (high & ~sign) | (negative ? sign : 0);
    return true;
}

} // namespace

Decimal &Decimal::operator+=(const Decimal &other)
{
    if (addSameExponent(m_low, m_high, other.m_low, other.m_high, false))
        return *this;
    _IDEC_flags flags = 0;
    *this = DecimalBits::make(
        bid128_add(DecimalBits::of(*this), DecimalBits::of(other), arithmeticRounding, &flags));
    return *this;
}

Decimal &Decimal::operator-=(const Decimal &other)
{
    if (addSameExponent(m_low, m_high, other.m_low, other.m_high, true))
        return *this;
    _IDEC_flags flags = 0;
    *this = DecimalBits::make(
        bid128_sub(DecimalBits::of(*this), DecimalBits::of(other), arithmeticRounding, &flags));
    return *this;
}

Decimal &Decimal::operator*=(const Decimal &other)
{
    _IDEC_flags flags = 0;
    *this = DecimalBits::make(
        bid128_mul(DecimalBits::of(*this), DecimalBits::of(other), arithmeticRounding, &flags));
    return *this;
}

Decimal &Decimal::operator/=(const Decimal &other)
{
    _IDEC_flags flags = 0;
    *this = DecimalBits::make(
        bid128_div(DecimalBits::of(*this), DecimalBits::of(other), arithmeticRounding, &flags));
    return *this;
}

bool operator==(const Decimal &a, const Decimal &b)
{
    _IDEC_flags flags = 0;
    return bid128_quiet_equal(DecimalBits::of(a), DecimalBits::of(b), &flags);
}

std::partial_ordering operator<=>(const Decimal &a, const Decimal &b)
{
    const BID_UINT128 x = DecimalBits::of(a);
    const BID_UINT128 y = DecimalBits::of(b);
    _IDEC_flags flags = 0;
    if (bid128_quiet_unordered(x, y, &flags))
        return std::partial_ordering::unordered;
    if (bid128_quiet_less(x, y, &flags))
        return std::partial_ordering::less;
    if (bid128_quiet_equal(x, y, &flags))
        return std::partial_ordering::equivalent;
    return std::partial_ordering::greater;
}

size_t qHash(const Decimal &value, size_t seed) noexcept
{
    // Equal values differ in their trailing zeros (12.5, 12.50, 125E-1): hash the reduced form.
    Parts p = parts(DecimalBits::of(value));
    while (p.digits.size() > 1 && p.digits.back() == '0') {
        p.digits.pop_back();
        ++p.exponent;
    }
    return qHashMulti(seed, QByteArrayView(p.digits.data(), static_cast<qsizetype>(p.digits.size())),
        p.exponent, p.negative);
}

std::ostream &operator<<(std::ostream &out, const Decimal &value)
{
    return out << value.toICUString();
}
