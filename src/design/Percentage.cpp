/*
 * Turns a fraction into percentage text: format() reads a QVariant into a Decimal, rounded()
 * computes the whole number and text() adds the sign. A failure travels as nullopt and ends as an
 * empty string.
 */
#include "Percentage.h"

#include <QLocale>

#include <cmath>

std::optional<qint64> Percentage::rounded(const Decimal &fraction)
{
    if (!fraction.isFinite())
        return std::nullopt;
    // 0.285 gives 28.5, which rounds to 29.
    const Decimal percent = (fraction * Decimal(100)).rounded(0);
    if (!percent.isFinite())
        return std::nullopt;
    bool ok = false;
    // Parsing the text reports a value beyond 64 bits through ok.
    const qint64 whole = percent.toString().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return whole;
}

QString Percentage::text(const Decimal &fraction)
{
    const std::optional<qint64> whole = rounded(fraction);
    return whole ? QString::number(*whole) + QLatin1Char('%') : QString();
}

QString Percentage::format(const QVariant &fraction) const
{
    std::optional<Decimal> value;
    // Tested first because a string also converts to double, which would lose decimal digits.
    if (fraction.typeId() == QMetaType::QString) {
        value = Decimal::fromString(fraction.toString());
    } else if (fraction.canConvert<double>()) {
        const double number = fraction.toDouble();
        if (std::isfinite(number))
            value = Decimal::fromString(QString::number(number, 'f', QLocale::FloatingPointShortest));
    }
    return value ? text(*value) : QString();
}
