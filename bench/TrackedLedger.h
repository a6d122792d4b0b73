#pragma once

#include "ExpenseStore.h"
#include "ExpenseTracker.h"
#include "LedgerGenerator.h"
#include "PreferencesStore.h"
#include "UserDefaults.h"

#include <QTemporaryDir>

#include <memory>

// A generated ledger with the tracker over it, as the screens see them: opened as of `now` under a calendar
// in `zone`, showing the month `monthsBack` before now's, the app currency USD, the en_US locale and a
// clock held at `now`.
struct TrackedLedger {
    TrackedLedger(const LedgerShape &shape, const QDateTime &now, const QTimeZone &zone, int monthsBack = 0)
        : store(
            LedgerGenerator::writeAndOpen(folder.filePath(QStringLiteral("ledger.store")), shape, now, zone))
        , defaults(std::make_unique<UserDefaults>(folder.filePath(QStringLiteral("preferences.json"))))
        , preferences(std::make_unique<PreferencesStore>(*defaults))
    {
        store->moveDisplayedMonth(-monthsBack);
        preferences->setCurrencyCode(QStringLiteral("USD"));
        ExpenseTracker::Options options;
        options.clock = Clock::fixed(now);
        options.locale = Locale(QStringLiteral("en_US"));
        tracker = std::make_unique<ExpenseTracker>(*store, *preferences, options);
    }

    QTemporaryDir folder;
    std::unique_ptr<ExpenseStore> store;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<PreferencesStore> preferences;
    std::unique_ptr<ExpenseTracker> tracker;
};
