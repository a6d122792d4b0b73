#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// Whether an entry adds money, takes it away or moves it between the user's own accounts.
// Stored as its raw name.
enum class TransactionKind { income, expense, transfer };

const QString &rawName(TransactionKind kind);
// None for any text other than the three raw names.
std::optional<TransactionKind> transactionKindFromRawName(QStringView rawName);
