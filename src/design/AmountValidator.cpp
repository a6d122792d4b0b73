/*
 * Accepts or refuses the whole text, with no intermediate state.
 */
#include "AmountValidator.h"

#include "MoneyFormat.h"

QValidator::State AmountValidator::validate(QString &input, int &) const
{
    return MoneyFormat::isAmountInput(input) ? Acceptable : Invalid;
}
