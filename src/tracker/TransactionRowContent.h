#pragma once

#include "CategoryHue.h"
#include "Locale.h"

#include <QString>

#include <optional>

class TransactionRecord;

// What the row of one transaction shows: its symbol in a tinted circle, its name and subtitle, and its amount
// signed and coloured by its kind.
struct TransactionRowContent {
    enum class Tone { income, expense, transfer };
    // Whether a transfer arrived in, or left, the account the list is scoped to.
    enum class TransferDirection { in, out };

    // `currencyCode` none: the app currency the formatting resolves.
    TransactionRowContent(const TransactionRecord &record, const std::optional<QString> &currencyCode,
        const Locale &locale = Locale::current());

    QString symbol;
    // None: the secondary label colour, for transfers.
    std::optional<CategoryHue> hue;
    QString title;
    QString subtitle;
    // "+" for income, "−" (U+2212) for expenses, nothing for transfers, before the amount or the bullets.
    QString signedAmount;
    Tone tone;
};
