/*
 * Tests a transaction's person pointer against the filter; a transaction with no person is the
 * user's own.
 */
#include "PersonFilter.h"

#include "TransactionRecord.h"

bool PersonFilter::includes(const TransactionRecord &transaction) const
{
    switch (m_case) {
    case Case::all:
        return true;
    case Case::selfOnly:
        return transaction.person() == nullptr;
    case Case::person:
        return transaction.person() == m_person;
    }
    return true;
}
