#pragma once

#include "DataBlock.h"
#include "ManagementScreen.h"
#include "TrackedLedger.h"

#include <QObject>

#include <memory>

// A generated ledger with the tracker and the management screen over it, as the panel has them.
struct ManagedLedger {
    explicit ManagedLedger(const LedgerShape &shape)
        : tracked(shape)
    {
        tracked.track(shape);
        screen = std::make_unique<ManagementScreen>(*tracked.tracker, ManagementScreen::Options {});
    }

    TrackedLedger tracked;
    std::unique_ptr<ManagementScreen> screen;
};

// Reads, on every signal, what the management screen's bindings read, as the panel's bindings do; counts
// the reads of its rows.
struct ScreenReads {
    explicit ScreenReads(ManagementScreen &screen)
    {
        DataBlock &data = *screen.data();
        QObject::connect(&screen, &ManagementScreen::rowsChanged, &context, [this, &screen] {
            ++rowReads;
            screen.accountRows();
            screen.personRows();
            screen.categoryRows();
        });
        QObject::connect(&data, &DataBlock::changed, &context, [&data] {
            data.canClearMonth();
            data.canExport();
            data.confirmationDetail();
            data.message();
        });
    }

    QObject context;
    int rowReads = 0;
};
