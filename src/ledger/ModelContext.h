#pragma once

#include "Record.h"
#include "SQLiteDatabase.h"

#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class TransactionRecord;

// The records of one store file (or of a private in-memory database) and the changes made to them since
// they were last saved. It holds exactly one object per stored row and frees none before it goes, so
// pointers to records stay valid for its whole life; only the transactions of an erase of everything are
// freed, when their holders have let go (eraseAll()). A save writes every insertion, change and deletion in
// one transaction: all of it reaches the file or none of it does, and when none does, the records are put
// back to what the file holds.
class ModelContext
{
public:
    ~ModelContext();
    ModelContext(const ModelContext &) = delete;
    ModelContext &operator=(const ModelContext &) = delete;

    // An empty context over a private in-memory database.
    static std::unique_ptr<ModelContext> inMemory(QString *error);
    // The context over the store file at `path`, made when missing. An existing file is first checked and
    // read through a read-only connection: it is refused, with the reason in `error` and left exactly as it
    // was, when it is not a store of this schema, comes from a newer release, fails its integrity check,
    // holds a row that cannot be read, or stays locked by another program for longer than `lockTimeout`.
    static std::unique_ptr<ModelContext> open(
        const QString &path, std::chrono::milliseconds lockTimeout, QString *error);

    // Called after every write to a field of one of the context's records, and for every record a delete
    // or a failed save changed.
    void setChangeObserver(std::function<void(Record *)> observer) { m_observer = std::move(observer); }

    template<class T> T *insert(std::unique_ptr<T> record)
    {
        T *raw = record.get();
        adopt(std::move(record));
        return raw;
    }
    // Deletes the record; the links that other records hold to it are cleared.
    void remove(Record *record);

    // Whether the record is one of this context's and has not been deleted.
    bool contains(const Record *record) const
    {
        return record && record->m_context == this && record->isManaged();
    }

    // Whether the file may only be read: its permissions allow no more, or a side file SQLite keeps beside it
    // may only be read and cannot be replaced. Every save would fail.
    bool isReadOnly() const { return m_db.isReadOnly(); }
    // Why a file that may be written is read only: the side file and what keeps it so. Empty otherwise.
    QString readOnlyReason() const { return m_readOnlyReason; }

    bool hasChanges() const { return !m_inserted.empty() || !m_snapshots.empty(); }
    bool save(QString *error);
    // Deletes every row of every table in one transaction, and with them every record: all of it, or, when
    // the file refuses, none of it (changes not yet saved stay as they were). The observer hears of it once,
    // with no record. The erased transactions stay allocated until releaseErasedTransactions(); the other
    // records, few as they are, stay for the whole run, as deleted records do.
    // Once it has erased, nothing of what it deleted is left in the file or beside it (a copy of the journal
    // that a killed repair left goes too), unless erasedDataLeft() says why the file could not be rebuilt
    // without it (its disk full, or another program reading it), or erasedCopyLeft() why a copy stays. The
    // file records, in the transaction that deletes, that it owes that rebuild: it is made by finishErase(),
    // when the context closes, or else when the file is next opened, before anything else is written,
    // whatever stopped it.
    // While another program reads the file, which keeps what it reads in it, it waits for it as for a lock,
    // then erases nothing. One that starts reading once it has waited is not waited for: the rebuild is left
    // to finishErase().
    bool eraseAll(QString *error);
    // Why what the last erase deleted is still in the file or its journal; empty when it is not.
    QString erasedDataLeft() const { return m_erasedDataLeft; }
    // Whether erasedDataLeft() waits only for another program to let go of the file.
    bool erasedDataHeldByAnotherProgram() const { return m_erasedDataHeld; }
    // Why a copy of the journal that a killed repair left beside the file, with what was erased in it, stays;
    // empty when none does.
    QString erasedCopyLeft() const { return m_erasedCopyLeft; }
    // Tries again, without waiting for another program, to remove what an erase left in the file or beside
    // it; whether nothing of it is left now.
    bool finishErase();
    // Frees the transactions the last eraseAll() took out, and gives their memory back to the system, on a
    // thread of its own. A pointer to one of them dangles afterwards: called once nothing holds one.
    void releaseErasedTransactions();
    // Moves everything written so far from the journal into the file, so the file stands alone.
    bool checkpoint(QString *error);

    // The records of one type that are in the context, in the order they were stored or inserted.
    template<class T> QList<T *> records() const
    {
        QList<T *> result;
        const auto &owned = m_owned[static_cast<size_t>(T::staticRecordType)];
        result.reserve(static_cast<qsizetype>(owned.size()));
        for (const auto &record : owned) {
            if (record->isManaged())
                result.append(static_cast<T *>(record.get()));
        }
        return result;
    }

    // Calls `visit` with each record of one type in the context, in the order of records(), without a list.
    template<class T, class Visit> void forEach(Visit visit) const
    {
        for (const auto &record : m_owned[static_cast<size_t>(T::staticRecordType)]) {
            if (record->isManaged())
                visit(static_cast<T *>(record.get()));
        }
    }

    // The same, last first.
    template<class T, class Visit> void forEachBackwards(Visit visit) const
    {
        const auto &owned = m_owned[static_cast<size_t>(T::staticRecordType)];
        for (auto record = owned.rbegin(); record != owned.rend(); ++record) {
            if ((*record)->isManaged())
                visit(static_cast<T *>(record->get()));
        }
    }
    // How many transactions the context holds, deleted ones included.
    qsizetype transactionCount() const
    {
        return static_cast<qsizetype>(m_owned[static_cast<size_t>(RecordType::transaction)].size());
    }

    // The transactions inserted, deleted, changed or put back since the last call, each once.
    std::vector<TransactionRecord *> takeTouchedTransactions();

private:
    friend class Record;

    ModelContext() = default;

    void recordWillChange(Record *record);
    void recordDidChange(Record *record);
    void touch(Record *record);
    void adopt(std::unique_ptr<Record> record);
    qint64 freeRowID(RecordType type);
    void applyDeleteRules(Record *record);

    using RowIndex = std::array<QHash<qint64, Record *>, 6>;
    using Records = std::vector<std::unique_ptr<Record>>;

    // Waits, as for a lock, until no other program reads an older state of the file than the current one.
    bool awaitReaders(QString *error);
    // Rebuilds the file without its free pages and empties the journal, then forgets the rebuild an erase
    // owed.
    bool compact(QString *error);
    // Removes what an erase left: the free pages, by a rebuild, and the copies of the journal killed repairs
    // left; each whatever becomes of the other, and each failure is kept for itself. Whether nothing is left.
    bool removeErasedData(bool rebuild, bool copies);
    // Whether the file records a rebuild that an erase owes.
    bool owesRebuild();
    // Before anything else is written to a file opened again.
    void finishAnUnfinishedErase();
    // Clears the name under which an erase records the rebuild it owes of anything another program made
    // there (rows such a table holds stay, under another name), so that an erase can record it: at the
    // opening, before the file is looked at for an owed rebuild.
    void clearUnfinishedEraseName();

    bool read(SQLiteDatabase &reader, const QString &path, std::chrono::milliseconds lockTimeout,
        bool *isEmpty, QString *error);
    bool readAll(
        SQLiteDatabase &reader, const QString &path, std::chrono::milliseconds lockTimeout, QString *error);
    // Reads the rows `rows` gives into stored records of `type`, entering those others link to into `byRow`.
    // Touches nothing of the context's own: readers of several parts of a table call it at once.
    bool readRows(SQLiteStatement &rows, const SQLiteDatabase &reader, RecordType type, RowIndex &byRow,
        Records &records, QString *error);
    // Takes records read, in the order of their rows, which come after those it holds.
    void own(RecordType type, Records records, bool link);
    bool write(QString *error);
    bool run(const QByteArray &sql, std::array<SQLiteStatement, 6> &cache, Record *record, bool withFields,
        QString *error);
    void rollBack();

    SQLiteDatabase m_db;
    // The store file; empty in memory.
    QString m_path;
    std::chrono::milliseconds m_lockTimeout { 0 };
    // How the file is read: taking no locks and making nothing beside a file in write-ahead-log mode whose
    // log holds nothing.
    SQLiteDatabase::Mode m_readingMode = SQLiteDatabase::Mode::readOnly;
    QString m_readOnlyReason;
    QString m_erasedDataLeft;
    bool m_erasedDataHeld = false;
    QString m_erasedCopyLeft;
    // The schema version of the file as it was read.
    int m_fileVersion = 0;
    std::array<SQLiteStatement, 6> m_insertStatements;
    std::array<SQLiteStatement, 6> m_updateStatements;
    std::array<SQLiteStatement, 6> m_deleteStatements;

    std::array<std::vector<std::unique_ptr<Record>>, 6> m_owned;
    // The transactions of the last erase, until they are freed.
    std::vector<std::unique_ptr<Record>> m_erased;
    std::array<qint64, 6> m_nextRowID { 1, 1, 1, 1, 1, 1 };
    std::function<void(Record *)> m_observer;

    // The unit of work: records inserted since the last save, and the fields that changed or deleted
    // stored records had at the last save.
    std::vector<Record *> m_inserted;
    std::vector<Record *> m_snapshotOrder;
    std::unordered_map<Record *, std::unique_ptr<RecordSnapshot>> m_snapshots;
    std::vector<TransactionRecord *> m_touched;
};
