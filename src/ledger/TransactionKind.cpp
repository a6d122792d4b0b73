#include "TransactionKind.h"

const QString &rawName(TransactionKind kind)
{
    // Shared, so the thousands of records that carry a kind share three strings.
    static const QString names[]
        = { QStringLiteral("income"), QStringLiteral("expense"), QStringLiteral("transfer") };
    return names[static_cast<int>(kind)];
}

std::optional<TransactionKind> transactionKindFromRawName(QStringView name)
{
    for (const auto kind : { TransactionKind::income, TransactionKind::expense, TransactionKind::transfer }) {
        if (name == rawName(kind))
            return kind;
    }
    return std::nullopt;
}
