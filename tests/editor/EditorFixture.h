#pragma once

#include "AppBus.h"
#include "EditorChipModel.h"
#include "EditorChoosers.h"
#include "SQLiteDatabase.h"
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

    // Makes the store file refuse a kind of change, as a full disk would, until the guard goes.
    class Refusal
    {
    public:
        Refusal(const QString &storePath, const char *event, const char *table = "TransactionRecord")
        {
            QString error;
            m_db = SQLiteDatabase::open(storePath, SQLiteDatabase::Mode::readWrite, &error);
            const QByteArray sql = QByteArray("CREATE TRIGGER refuse BEFORE ") + event + " ON " + table
                + " BEGIN SELECT RAISE(ABORT, 'disk is full'); END";
            EXPECT_TRUE(m_db.exec(sql.constData(), &error)) << error.toStdString();
        }
        ~Refusal() { m_db.exec("DROP TRIGGER refuse"); }

    private:
        SQLiteDatabase m_db;
    };

    QString storePath() const { return m_folder.filePath(QStringLiteral("Pennyloft.store")); }

    std::unique_ptr<TransactionEditor> m_editor;
};
