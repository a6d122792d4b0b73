#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <compare>
#include <concepts>
#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>

// An exact decimal number, the type of every amount: IEEE 754 decimal128 (34 significant digits), computed
// by Intel's BID library. The library's header stays inside Decimal.cpp: its macros rename common words.
//
// A value keeps the digits it was computed with (12.50 stays 12.50 inside), but equal values compare,
// hash and print alike: toString() drops trailing fractional zeros, so 12.50 and 12.5 both print "12.5".
// Non-finite values arise only from dividing by zero or overflowing; callers that divide check the
// divisor first, and such a value never comes back from fromString().
class Decimal
{
public:
    // Zero.
    constexpr Decimal() = default;

    template<std::signed_integral T>
    Decimal(T value) // NOLINT(google-explicit-constructor): literals read as amounts
        : Decimal(fromInt64(static_cast<qint64>(value)))
    { }

    // Plain decimal text only: an optional sign, digits with at most one "." ("12.50", "-3", ".5", "12.").
    // No blanks, exponent, grouping, NaN or infinity; none when the value would need more than 34
    // significant digits, so what parses is exactly what was written.
    static std::optional<Decimal> fromString(QStringView text);

    // Plain text for storage and export: no exponent, never "-0", no trailing fractional zeros.
    QString toString() const;
    // The same text for ICU's formatDecimal.
    std::string toICUString() const;

    bool isZero() const;
    // Strictly below zero: a negative zero is not negative.
    bool isNegative() const;
    bool isFinite() const;
    Decimal abs() const;

    // Rounded to `places` fraction digits (negative: to tens, hundreds, ...), ties away from zero.
    Decimal rounded(int places) const;

    // Only for a ratio already computed in decimal, such as a progress fraction.
    double toDouble() const;

    // The value in 63 bits, for a table of a million amounts, when its digits fit in 48 bits (every amount
    // typed by hand); none otherwise. unpacked() gives the very same value back.
    std::optional<quint64> packed() const;
    static Decimal unpacked(quint64 packed);

    Decimal operator-() const;
    Decimal &operator+=(const Decimal &other);
    Decimal &operator-=(const Decimal &other);
    Decimal &operator*=(const Decimal &other);
    Decimal &operator/=(const Decimal &other);

    friend Decimal operator+(Decimal a, const Decimal &b) { return a += b; }
    friend Decimal operator-(Decimal a, const Decimal &b) { return a -= b; }
    friend Decimal operator*(Decimal a, const Decimal &b) { return a *= b; }
    friend Decimal operator/(Decimal a, const Decimal &b) { return a /= b; }

    friend bool operator==(const Decimal &a, const Decimal &b);
    friend std::partial_ordering operator<=>(const Decimal &a, const Decimal &b);

private:
    friend struct DecimalBits;
    static Decimal fromInt64(qint64 value);

    // The 128 bits in the library's order (low word first); the default is 0E+0.
    quint64 m_low = 0;
    quint64 m_high = 0x3040'0000'0000'0000;
};

Q_DECLARE_TYPEINFO(Decimal, Q_RELOCATABLE_TYPE);

// Equal values hash alike, whatever their trailing zeros.
size_t qHash(const Decimal &value, size_t seed = 0) noexcept;

// For test failure messages: the toString() text.
std::ostream &operator<<(std::ostream &out, const Decimal &value);
