/*
 * Sets up a benchmark's ledger in a temporary folder, with a store and preferences of its own. The
 * constructor writes and opens the store; `track` must then be called before `tracker` is used, as
 * it is null until then.
 */
#pragma once

#include "ExpenseStore.h"
#include "ExpenseTracker.h"
#include "LedgerGenerator.h"
#include "PreferencesStore.h"
#include "UserDefaults.h"

#include <QTemporaryDir>

#include <memory>

// A generated ledger opened under a calendar in Europe/Berlin with the tracker over it, as the panel has it:
// en_US, USD chosen.
struct TrackedLedger {
    explicit TrackedLedger(const LedgerShape &shape)
    {
        store = LedgerGenerator::writeAndOpen(folder.filePath(QStringLiteral("ledger.store")), shape,
            shape.end, QTimeZone(QByteArrayLiteral("Europe/Berlin")));
        defaults = std::make_unique<UserDefaults>(folder.filePath(QStringLiteral("preferences.json")));
        preferences = std::make_unique<PreferencesStore>(*defaults);
        preferences->setCurrencyCode(QStringLiteral("USD"));
    }

    void track(const LedgerShape &shape)
    {
        // Pass the constructor's shape, so that the clock stands where the store was opened.
        ExpenseTracker::Options trackerOptions;
        trackerOptions.clock = Clock::fixed(shape.end);
        trackerOptions.locale = Locale(QStringLiteral("en_US"));
        tracker = std::make_unique<ExpenseTracker>(*store, *preferences, trackerOptions);
    }

    // Declared first and so destroyed last, after the objects whose files it holds.
    QTemporaryDir folder;
    std::unique_ptr<ExpenseStore> store;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<PreferencesStore> preferences;
    std::unique_ptr<ExpenseTracker> tracker;
};
