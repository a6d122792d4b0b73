#pragma once

#include "PersonFilter.h"
#include "PersonRecord.h"

// View state keeps records across changes of the ledger. A record counts only while the store still has it:
// one that was deleted since reads as none, so nothing dangles and nothing is saved onto it.
template<class T> T *heldRecord(T *record)
{
    return record && record->isManaged() ? record : nullptr;
}

// A filter on a person who is gone lets every entry through.
inline PersonFilter heldPersonFilter(const PersonFilter &filter)
{
    if (filter.filterCase() == PersonFilter::Case::person && !heldRecord(filter.personRecord()))
        return PersonFilter::all();
    return filter;
}
