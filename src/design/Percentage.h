#pragma once

#include "Decimal.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// A share written as a whole percentage: the fraction times 100 in decimal arithmetic, rounded half away
// from zero. A fraction that is not finite, or whose percentage does not fit 64 bits, has none.
class Percentage : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    static std::optional<qint64> rounded(const Decimal &fraction);
    // "43%", or empty when there is no percentage.
    static QString text(const Decimal &fraction);

    // For QML: the fraction as decimal text or as a number; undefined gives the empty text. A number is
    // read through its shortest decimal form, so 0.285 counts as 0.285, not as the double below it.
    Q_INVOKABLE QString format(const QVariant &fraction) const;
};
