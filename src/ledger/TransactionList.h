#pragma once

#include <QList>

class TransactionRecord;

// The to-many side of a link to transactions, kept by the transactions' own to-one fields.
// Its order carries no meaning: a removal moves the last entry into the gap.
class TransactionList
{
public:
    const QList<TransactionRecord *> &items() const { return m_items; }

private:
    friend class TransactionRecord;
    QList<TransactionRecord *> m_items;
};
