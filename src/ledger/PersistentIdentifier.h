#pragma once

#include <QHashFunctions>
#include <QtGlobal>

enum class RecordType { transaction, account, category, recurringRule, budget, person };

// Names one stored record for as long as it exists: its type and its row in the store file.
// A record gets it when it is inserted; a record never inserted has the null identifier.
struct PersistentIdentifier {
    RecordType type = RecordType::transaction;
    qint64 row = 0;

    bool isNull() const { return row == 0; }
    friend bool operator==(const PersistentIdentifier &, const PersistentIdentifier &) = default;
    friend size_t qHash(const PersistentIdentifier &id, size_t seed = 0) noexcept
    {
        return qHashMulti(seed, static_cast<int>(id.type), id.row);
    }
};
