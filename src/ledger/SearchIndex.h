#pragma once

#include "Decimal.h"
#include "PersonFilter.h"
#include "SharedText.h"
#include "TransactionKind.h"

#include <QList>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class AccountRecord;
class Record;
class TransactionRecord;

// What a search reads of the listed transactions, as they were when it was made, in the list's order: their
// names and notes folded for search, end to end in one text, which one pass searches many times quicker than
// the texts of a million records where they lie; each transaction's kind and amount; its links as small
// numbers into a table of the linked records' folded names. It never changes once made and never reads a
// record, so a search over it may run on any thread while the records change; the records it gives back are
// only handed on.
class SearchIndex
{
public:
    struct Filters {
        std::optional<TransactionKind> kind;
        const AccountRecord *account = nullptr;
        PersonFilter person;
        std::optional<Decimal> minAmount;
        std::optional<Decimal> maxAmount;
    };

    // The transactions whose joined searchable text (name, note and the names of the category, account,
    // transfer target and person, one space apart) holds `needle`, folded for search, and that pass the
    // filters; in the list's order. Gives up, finding nothing, once `abandoned` says so; it is asked every
    // few thousand transactions.
    QList<TransactionRecord *> find(
        const std::string &needle, const Filters &filters, const std::function<bool()> &abandoned = {}) const;

private:
    friend class SearchIndexer;

    // The number of a linked record in the table; 0 for none.
    using Code = quint32;
    // A transaction's category, account, transfer target and person.
    using Links = std::array<Code, 4>;
    // Kept in a chunk at half the width: a ledger links to far fewer than 65,535 records, and a number
    // beyond that stands in the chunk's `wideLinks`.
    using NarrowLinks = std::array<quint16, 4>;
    static constexpr quint16 wideCode = 0xFFFF;
    static constexpr quint64 wideAmount = ~quint64(0);
    enum Link { categoryLink, accountLink, transferTargetLink, personLink };
    struct Linked {
        const Record *record = nullptr;
        std::string foldedName;
    };
    // Consecutive transactions of the list. A change makes only the chunks it touches again; the others are
    // shared with the index made before.
    struct Chunk {
        // The indexer's count of changes to transactions when the chunk was made: a transaction of it changed
        // after that count is stale in it.
        quint64 madeAt = 0;
        std::vector<TransactionRecord *> records;
        std::vector<NarrowLinks> links;
        std::unordered_map<size_t, Links> wideLinks;
        std::vector<quint8> kinds;
        // Packed (Decimal::packed()); an amount that does not pack stands in `wideAmounts`.
        std::vector<quint64> amounts;
        std::unordered_map<size_t, Decimal> wideAmounts;
        // The names and notes as the transactions held them when the chunk was made, until they are folded.
        mutable std::vector<std::pair<SharedText, SharedText>> unfolded;
        // Each transaction's folded name and note, each followed by a byte that UTF-8 never holds, so that
        // no needle runs from one into the next; `starts` holds where each transaction's begin, and the end.
        // Made by the first search that reads the chunk, on whichever thread it runs: folding is most of the
        // work of making an index, and the main thread is not kept waiting for it.
        mutable std::string text;
        mutable std::vector<quint32> starts;
        mutable std::once_flag folded;

        size_t size() const { return records.size(); }
        Links linksOf(size_t row) const;
        void setLinks(size_t row, const Links &codes);
        Decimal amountOf(size_t row) const;
        // Makes `text` and `starts` unless they are made.
        void fold() const;
    };

    std::optional<Code> codeOf(const Record *record) const;

    std::vector<std::shared_ptr<const Chunk>> m_chunks;
    // Entry 0 stands for none.
    std::shared_ptr<const std::vector<Linked>> m_linked;
};

// Keeps the store's search index up to date, on the main thread: after a change it makes again only the
// chunks of transactions that changed, moved or were added, and a large index is made a slice of time at a
// time, so that no key typed waits for a whole ledger. It copies what it takes of the records; their texts
// are folded later, by the search that first reads them.
class SearchIndexer
{
public:
    // Hears of every write to a record and of every record a failed save put back.
    void recordChanged(const Record *record);
    // The index of `transactions` (the store's list) as of `revision` (which moves on whenever the list or
    // a record changes), once up to date; none while there is more to do, then asked again, after `budget`
    // has been spent (no budget: until done).
    std::shared_ptr<const SearchIndex> index(const QList<TransactionRecord *> &transactions, quint64 revision,
        std::optional<std::chrono::nanoseconds> budget);
    // Lets go of every index, for the next to be made from the start.
    void release();

private:
    using Chunk = SearchIndex::Chunk;
    using Code = SearchIndex::Code;
    using Links = SearchIndex::Links;

    // A link to a record the table had no number for when its chunk was read.
    struct Unnumbered {
        size_t row = 0;
        size_t link = 0;
        const Record *record = nullptr;
    };
    // Chunks to make, in the list's order. What they take of the records is read by several threads at once
    // while the main thread waits for them, so that no record changes meanwhile: a large ledger's records lie
    // all over memory, and one thread reading them waits on memory most of the time. The readers number the
    // links by the table; a record new to it is numbered afterwards on the main thread, which owns the table.
    struct Job {
        std::shared_ptr<Chunk> chunk;
        qsizetype from = 0;
        qsizetype to = 0;
        std::vector<Unnumbered> unnumbered;
    };

    // The index being made, kept between slices of time. It is finished and put in use even when the list
    // or a record changed meanwhile, as the index of the revision it began at: the next one is made of its
    // chunks but those a change came after.
    struct Making {
        QList<TransactionRecord *> transactions;
        quint64 revision = 0;
        // The count of changes when it began.
        quint64 began = 0;
        std::vector<std::shared_ptr<const Chunk>> chunks;
        // Where the walk through the list is, and where the transactions not yet in a chunk start.
        qsizetype next = 0;
        qsizetype pendingFrom = 0;
        // The chunks of the index before, by their first transaction.
        std::unordered_map<const TransactionRecord *, std::shared_ptr<const Chunk>> reusable;
        // Chunks in `chunks` not made yet, and how many transactions they hold.
        std::vector<Job> jobs;
        qsizetype jobRows = 0;
    };

    void start(const QList<TransactionRecord *> &transactions, quint64 revision);
    // Walks the list on from where it is; false when the budget ran out first.
    bool walk(const std::optional<std::chrono::steady_clock::time_point> &deadline);
    // Puts the index made in use.
    void finish();
    // A transaction of the chunk changed after it was made.
    bool isStale(const Chunk &chunk) const;
    // Puts the pending transactions in chunks to make.
    void flush(qsizetype to);
    // Makes the chunks put to make.
    void makeJobs();
    static void read(
        Job &job, TransactionRecord *const *list, const std::vector<SearchIndex::Linked> &linked);
    // The record's number in the table, 0 for none; none when it has no number yet, which only the main
    // thread gives.
    template<class Linked>
    static std::optional<Code> knownCode(
        const Linked *record, const std::vector<SearchIndex::Linked> &linked);
    template<class Linked> Code codeFor(const Linked *record);
    std::shared_ptr<const std::vector<SearchIndex::Linked>> linkedNames();

    std::shared_ptr<const SearchIndex> m_current;
    quint64 m_currentRevision = 0;
    // The transactions changed since the index being made (or the one in use) began, each with the count of
    // changes when it last changed.
    std::unordered_map<const TransactionRecord *, quint64> m_changed;
    quint64 m_changeCount = 0;
    // A linked record changed: its name is folded again.
    bool m_linkedChanged = false;
    std::optional<Making> m_making;
    // Entry 0 stands for none. Numbers are given once and kept, so that chunks made at different times agree.
    std::vector<SearchIndex::Linked> m_linked { 1 };
    bool m_linkedAdded = false;
    std::shared_ptr<const std::vector<SearchIndex::Linked>> m_linkedShared;
};
