/*
 * Maps menu positions to person filters and filters back to titles, keeping no state: the store's
 * current list of people decides what a position means.
 */
#include "PersonFilterMenu.h"

#include "ExpenseStore.h"
#include "HeldRecords.h"
#include "PersonRecord.h"

PersonFilter PersonFilterMenu::filterAt(const ExpenseStore &store, int entry)
{
    if (entry == 1)
        return PersonFilter::selfOnly();
    // Entry 2 is the first person, index 0. Entry 0 gives -2 and falls through to everyone.
    const int person = entry - 2;
    if (person >= 0 && person < store.people().size())
        return PersonFilter::person(store.people().at(person));
    return PersonFilter::all();
}

QStringList PersonFilterMenu::personNames(const ExpenseStore &store)
{
    QStringList names;
    for (const PersonRecord *person : store.people())
        names.append(person->name());
    return names;
}

QString PersonFilterMenu::title(const PersonFilter &filter, const QString &everyoneTitle)
{
    // Resolved first, because the person case below reads the record's name without a null check.
    const PersonFilter held = heldPersonFilter(filter);
    switch (held.filterCase()) {
    case PersonFilter::Case::selfOnly:
        return QStringLiteral("Self");
    case PersonFilter::Case::person:
        return held.personRecord()->name();
    case PersonFilter::Case::all:
        break;
    }
    return everyoneTitle;
}
