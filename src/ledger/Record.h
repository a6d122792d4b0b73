#pragma once

#include "PersistentIdentifier.h"

#include <memory>
#include <utility>

class ModelContext;

// A record's fields as they were before a change, kept until the next save in case it fails.
class RecordSnapshot
{
public:
    virtual ~RecordSnapshot() = default;
};

template<class Fields> class FieldsSnapshot final : public RecordSnapshot
{
public:
    explicit FieldsSnapshot(const Fields &f)
        : fields(f)
    { }
    const Fields fields;
};

// A persisted record. Identity is the object: the store keeps exactly one per stored row for the whole
// run and frees none before it ends, so a pointer held anywhere stays valid; a record that has left the
// store reads isDeleted(). Only an erase of everything frees transactions, once their holders have let go
// (ExpenseStore::transactionsErased). Records are compared by address, never by their fields.
class Record
{
public:
    Record(const Record &) = delete;
    Record &operator=(const Record &) = delete;
    virtual ~Record();

    virtual RecordType recordType() const = 0;
    PersistentIdentifier persistentModelID() const { return { recordType(), m_rowID }; }

    // Deleted from its store, or dropped because the save that would have stored it failed.
    bool isDeleted() const { return m_state == State::deleted; }
    // Inserted into a store and not deleted.
    bool isManaged() const { return m_state == State::managed; }

protected:
    Record() = default;

    // Every write to a field goes through here: the store records the change and tells its observers,
    // on every write, equal value or not.
    template<class Field, class Value> void write(Field &field, Value &&value)
    {
        willChange();
        field = std::forward<Value>(value);
        didChange();
    }
    void willChange();
    void didChange();

private:
    friend class ModelContext;
    enum class State : quint8 { detached, managed, deleted };

    virtual std::unique_ptr<RecordSnapshot> snapshot() const = 0;
    // Puts the fields back without telling anybody; the links' inverse lists are the caller's.
    virtual void restore(const RecordSnapshot &snapshot) = 0;
    // Enters or leaves the to-many lists on the far side of the record's own links.
    virtual void linkInverses() { }
    virtual void unlinkInverses() { }
    // Forgets every link without telling anybody; for records that have left the store.
    virtual void clearLinks() = 0;

    ModelContext *m_context = nullptr;
    qint64 m_rowID = 0;
    State m_state = State::detached;
    // The store file holds the record's row, as of the last save.
    bool m_stored = false;
};
