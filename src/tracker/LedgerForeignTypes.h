#pragma once

#include "ExpenseStore.h"
#include "PreferencesStore.h"

#include <QtQml/qqml.h>

// The lower layers' observable classes, as the tracker's views see them.
struct TrackerPreferencesStoreForeign {
    Q_GADGET
    QML_FOREIGN(PreferencesStore)
    QML_NAMED_ELEMENT(PreferencesStore)
    QML_UNCREATABLE("The root state owns the preferences.")
};

struct TrackerExpenseStoreForeign {
    Q_GADGET
    QML_FOREIGN(ExpenseStore)
    QML_NAMED_ELEMENT(ExpenseStore)
    QML_UNCREATABLE("The root state owns the store.")
};
