/*
 * Gathers the values that decide whether kept figures still hold, and finds or creates the one
 * cache belonging to a tracker.
 */
#include "KeptFigures.h"

#include "ExpenseStore.h"
#include "ExpenseTracker.h"
#include "MoneyFormat.h"
#include "PreferencesStore.h"

FiguresBasis FiguresBasis::of(const ExpenseTracker &tracker)
{
    const ExpenseStore &store = *tracker.store();
    const PreferencesStore &preferences = *tracker.preferences();
    return { store.revision(), store.displayedMonth(), preferences.currencyCode(),
        preferences.multiCurrencyEnabled(), MoneyFormat::amountsHidden() };
}

KeptFigures::KeptFigures(QObject *parent)
    : QObject(parent)
{ }

KeptFigures &KeptFigures::of(ExpenseTracker &tracker)
{
    if (auto *kept = tracker.findChild<KeptFigures *>(QString(), Qt::FindDirectChildrenOnly))
        return *kept;
    // As a direct child it is found by the next call and deleted with the tracker.
    return *new KeptFigures(&tracker);
}
