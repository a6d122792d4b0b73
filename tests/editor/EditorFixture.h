#pragma once

#include "AppBus.h"
#include "EditorChipModel.h"
#include "EditorChoosers.h"
#include "TrackerFixture.h"
#include "TransactionDraft.h"
#include "TransactionEditor.h"

#include <QStringList>

#include <memory>

// The tracker's fixture with an editor over it. The editor opens as the tracker opens it: on a new expense
// through the quick-add notification, or on a record through the tracker's edit.
class EditorFixture : public TrackerFixture
{
protected:
    TransactionEditor &editor()
    {
        if (!m_editor)
            m_editor = std::make_unique<TransactionEditor>(tracker());
        return *m_editor;
    }

    EditorChoosers &choosers() { return *editor().choosers(); }
    TransactionDraft &draft() { return tracker().draft(); }

    TransactionEditor &quickAdd()
    {
        tracker();
        AppBus::instance().postQuickAddExpense();
        return editor();
    }

    TransactionEditor &edit(TransactionRecord *record)
    {
        tracker().edit(record);
        return editor();
    }

    bool onEditorRoute() { return tracker().route() == ExpenseTracker::Route::editor; }

    static QStringList labels(const EditorChipModel *chips)
    {
        QStringList result;
        for (const EditorChipModel::Chip &chip : chips->chips())
            result.append(chip.label);
        return result;
    }

    static int rowOf(const EditorChipModel *chips, const QString &label)
    {
        return int(labels(chips).indexOf(label));
    }

    static QStringList selected(const EditorChipModel *chips)
    {
        QStringList result;
        for (const EditorChipModel::Chip &chip : chips->chips()) {
            if (chip.isSelected)
                result.append(chip.label);
        }
        return result;
    }

    std::unique_ptr<TransactionEditor> m_editor;
};
