#pragma once

#include <QValidator>
#include <QtQml/qqmlregistration.h>

// The input rule of every field that takes an amount (MoneyFormat::isAmountInput): a key or a paste that
// would put anything else in the field is refused.
class AmountValidator : public QValidator
{
    Q_OBJECT
    QML_ELEMENT

public:
    using QValidator::QValidator;

    State validate(QString &input, int &position) const override;
};
