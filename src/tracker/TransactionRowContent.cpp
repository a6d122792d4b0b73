/*
 * Turns one transaction record into the texts, symbol and hue of its row. The kind is first mapped
 * to a tone, and that tone then decides how the subtitle is built and which sign stands before the
 * formatted amount. Everything is copied out in the constructor, so the content does not follow
 * later changes to the record.
 */
#include "TransactionRowContent.h"

#include "AccountRecord.h"
#include "CategoryRecord.h"
#include "MoneyFormat.h"
#include "PersonRecord.h"
#include "TransactionRecord.h"

namespace {

QString nameOr(const AccountRecord *account)
{
    return account ? account->name() : QStringLiteral("No account");
}

TransactionRowContent::Tone toneOf(TransactionKind kind)
{
    switch (kind) {
    case TransactionKind::income:
        return TransactionRowContent::Tone::income;
    case TransactionKind::transfer:
        return TransactionRowContent::Tone::transfer;
    case TransactionKind::expense:
        break;
    }
    return TransactionRowContent::Tone::expense;
}

} // namespace

TransactionRowContent::TransactionRowContent(
    const TransactionRecord &record, const std::optional<QString> &currencyCode, const Locale &locale)
    : title(record.name())
    , tone(toneOf(record.kindValue()))
{
    const CategoryRecord *category = record.category();
    // A transfer ignores category and person and leaves `hue` unset; its subtitle names both
    // accounts, with "No account" for a missing one.
    if (tone == Tone::transfer) {
        symbol = QStringLiteral("arrow.left.arrow.right");
        subtitle = nameOr(record.account()) + u" → " + nameOr(record.transferTarget());
    } else {
        symbol = category ? category->symbol() : QStringLiteral("tag");
        hue = category ? category->hue() : CategoryHue::gray;
        QStringList parts { category ? category->name() : QStringLiteral("Uncategorised"),
            nameOr(record.account()) };
        // The person comes last and is left out when there is none, so no separator trails.
        if (const PersonRecord *person = record.person())
            parts.append(person->name());
        subtitle = parts.join(u" · ");
    }
    // The sign is added from the tone alone, without looking at the amount's own sign.
    const QString amount = MoneyFormat::string(record.amount(), currencyCode, locale);
    switch (tone) {
    case Tone::income:
        signedAmount = u'+' + amount;
        break;
    case Tone::expense:
        signedAmount = QChar(0x2212) + amount;
        break;
    case Tone::transfer:
        signedAmount = amount;
        break;
    }
}
