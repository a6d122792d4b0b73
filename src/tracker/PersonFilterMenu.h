#pragma once

#include "PersonFilter.h"

#include <QString>
#include <QStringList>

class ExpenseStore;

// The menus that filter by person: their first entry lets everyone through, the second only the user's own
// entries, then one entry per person of the store in its order.
class PersonFilterMenu
{
public:
    // The filter an entry chooses; a position past the people chooses everyone.
    static PersonFilter filterAt(const ExpenseStore &store, int entry);
    // The people's entries, after the first two.
    static QStringList personNames(const ExpenseStore &store);
    // The menu's title: `everyoneTitle`, "Self" or the person's name; a person who is gone reads as everyone.
    static QString title(const PersonFilter &filter, const QString &everyoneTitle);
};
