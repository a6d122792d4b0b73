#include "TransactionRecord.h"

#include "AccountRecord.h"
#include "CategoryRecord.h"
#include "PersonRecord.h"
#include "RecurringRule.h"
#include "TransactionList.h"

#include <QMutex>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// Fixed-size blocks carved from large chunks, with a free list for the few that go before the run ends (the
// chunks an erase of everything empties are freed by trim()). Each thread carves from a chunk of its own, so
// that a ledger read on two threads does not wait on one lock.
// Under AddressSanitizer every record is its own allocation, so a stale pointer is still caught.
// Its mutex always exists and is locked as one that does: QMutexLocker tests for a null mutex, and at -O2
// GCC 12 follows that path through a null slab to warn falsely of a write past its end.
class RecordSlab
{
public:
    void *allocate()
    {
        if (m_hasFree.load(std::memory_order_relaxed)) {
            const std::lock_guard lock(m_mutex);
            if (m_free) {
                void *block = m_free;
                m_free = *static_cast<void **>(block);
                m_hasFree.store(m_free != nullptr, std::memory_order_relaxed);
                return block;
            }
        }
        thread_local std::byte *next = nullptr;
        thread_local std::byte *end = nullptr;
        if (next == end) {
            const std::lock_guard lock(m_mutex);
            m_chunks.push_back(std::make_unique_for_overwrite<std::byte[]>(blockSize * blocksPerChunk));
            next = m_chunks.back().get();
            end = next + blockSize * blocksPerChunk;
        }
        void *block = next;
        next += blockSize;
        return block;
    }

    void release(void *block)
    {
        const std::lock_guard lock(m_mutex);
        *static_cast<void **>(block) = m_free;
        m_free = block;
        m_hasFree.store(true, std::memory_order_relaxed);
    }

    // Frees the chunks whose every block is on the free list: after an erase of everything, nearly all. A
    // chunk that a thread still carves from holds blocks never handed out, so it stays.
    void trim()
    {
        const std::lock_guard lock(m_mutex);
        std::sort(m_chunks.begin(), m_chunks.end());
        const auto chunkOf = [this](const void *block) {
            const auto after = std::upper_bound(m_chunks.begin(), m_chunks.end(), block,
                [](const void *b, const std::unique_ptr<std::byte[]> &chunk) {
                    return std::less<const void *>()(b, chunk.get());
                });
            return static_cast<size_t>(after - m_chunks.begin() - 1);
        };
        std::vector<size_t> freeBlocks(m_chunks.size());
        for (void *block = m_free; block; block = *static_cast<void **>(block))
            ++freeBlocks[chunkOf(block)];
        void *kept = nullptr;
        for (void *block = m_free; block;) {
            void *next = *static_cast<void **>(block);
            if (freeBlocks[chunkOf(block)] < blocksPerChunk) {
                *static_cast<void **>(block) = kept;
                kept = block;
            }
            block = next;
        }
        m_free = kept;
        m_hasFree.store(kept != nullptr, std::memory_order_relaxed);
        size_t at = 0;
        for (size_t chunk = 0; chunk < m_chunks.size(); ++chunk) {
            if (freeBlocks[chunk] < blocksPerChunk)
                m_chunks[at++] = std::move(m_chunks[chunk]);
        }
        m_chunks.resize(at);
    }

    static constexpr size_t blockSize = (sizeof(TransactionRecord) + alignof(TransactionRecord) - 1)
        / alignof(TransactionRecord) * alignof(TransactionRecord);

private:
    static constexpr size_t blocksPerChunk = 400;
    QBasicMutex m_mutex;
    std::vector<std::unique_ptr<std::byte[]>> m_chunks;
    void *m_free = nullptr;
    std::atomic<bool> m_hasFree { false };
};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool useSlab = false;
#else
constexpr bool useSlab = true;
#endif

RecordSlab &slab()
{
    // Never destroyed: records may be freed during static destruction.
    static RecordSlab *instance = new RecordSlab;
    return *instance;
}

const SharedText &kindText(TransactionKind kind)
{
    static const SharedText texts[] = { SharedText(rawName(TransactionKind::income)),
        SharedText(rawName(TransactionKind::expense)), SharedText(rawName(TransactionKind::transfer)) };
    return texts[static_cast<int>(kind)];
}

} // namespace

void *TransactionRecord::operator new(std::size_t size)
{
    if (!useSlab || size != sizeof(TransactionRecord))
        return ::operator new(size);
    static_assert(alignof(TransactionRecord) <= alignof(std::max_align_t));
    return slab().allocate();
}

void TransactionRecord::releaseFreedMemory()
{
    if (useSlab)
        slab().trim();
}

void TransactionRecord::operator delete(void *record) noexcept
{
    if (!record)
        return;
    if (useSlab)
        slab().release(record);
    else
        ::operator delete(record);
}

TransactionRecord::TransactionRecord(const QString &name, const Decimal &amount, TransactionKind kind,
    const QString &note, const QDateTime &date, CategoryRecord *category, AccountRecord *account,
    AccountRecord *transferTarget, RecurringRule *rule, PersonRecord *person)
    : TransactionRecord(SharedText(name), amount, kindText(kind), SharedText(note), date.toMSecsSinceEpoch(),
        category, account, transferTarget, rule, person, QDate())
{ }

TransactionRecord::TransactionRecord(SharedText name, const Decimal &amount, SharedText kind, SharedText note,
    qint64 date, CategoryRecord *category, AccountRecord *account, AccountRecord *transferTarget,
    RecurringRule *rule, PersonRecord *person, QDate occurrenceDay)
    : m_fields { name, note, kind, amount, date, category, account, transferTarget, rule, person,
        occurrenceDay.isValid() ? occurrenceDay.toJulianDay() : noDay }
{ }

TransactionRecord::~TransactionRecord() = default;

void TransactionRecord::setName(const QString &name)
{
    write(m_fields.name, SharedText(name));
}

void TransactionRecord::setAmount(const Decimal &amount)
{
    write(m_fields.amount, amount);
}

void TransactionRecord::setKind(const QString &kind)
{
    write(m_fields.kind, SharedText(kind));
}

TransactionKind TransactionRecord::kindValue() const
{
    if (m_fields.kind == kindText(TransactionKind::expense))
        return TransactionKind::expense;
    if (m_fields.kind == kindText(TransactionKind::income))
        return TransactionKind::income;
    if (m_fields.kind == kindText(TransactionKind::transfer))
        return TransactionKind::transfer;
    // Any other stored name reads as an expense.
    return TransactionKind::expense;
}

void TransactionRecord::setKindValue(TransactionKind kind)
{
    write(m_fields.kind, kindText(kind));
}

void TransactionRecord::setNote(const QString &note)
{
    write(m_fields.note, SharedText(note));
}

QDateTime TransactionRecord::date() const
{
    return QDateTime::fromMSecsSinceEpoch(m_fields.date, Qt::UTC);
}

void TransactionRecord::setDate(const QDateTime &date)
{
    write(m_fields.date, date.toMSecsSinceEpoch());
}

void TransactionRecord::setCategory(CategoryRecord *category)
{
    setLink(m_fields.category, category, categoryLink);
}

void TransactionRecord::setAccount(AccountRecord *account)
{
    setLink(m_fields.account, account, accountLink);
}

void TransactionRecord::setTransferTarget(AccountRecord *account)
{
    setLink(m_fields.transferTarget, account, transferTargetLink);
}

void TransactionRecord::setRule(RecurringRule *rule)
{
    setLink(m_fields.rule, rule, ruleLink);
}

void TransactionRecord::setPerson(PersonRecord *person)
{
    setLink(m_fields.person, person, personLink);
}

QDate TransactionRecord::occurrenceDay() const
{
    return m_fields.occurrenceDay == noDay ? QDate() : QDate::fromJulianDay(m_fields.occurrenceDay);
}

void TransactionRecord::setOccurrenceDay(QDate day)
{
    write(m_fields.occurrenceDay, day.isValid() ? day.toJulianDay() : noDay);
}

template<class Target> void TransactionRecord::setLink(Target *&field, Target *target, Link link)
{
    willChange();
    leave(link);
    field = target;
    enter(link);
    didChange();
}

std::unique_ptr<RecordSnapshot> TransactionRecord::snapshot() const
{
    return std::make_unique<FieldsSnapshot<Fields>>(m_fields);
}

void TransactionRecord::restore(const RecordSnapshot &snapshot)
{
    m_fields = static_cast<const FieldsSnapshot<Fields> &>(snapshot).fields;
}

TransactionList *TransactionRecord::inverseList(Link link) const
{
    switch (link) {
    case accountLink:
        return m_fields.account ? &m_fields.account->m_transactions : nullptr;
    case transferTargetLink:
        return m_fields.transferTarget ? &m_fields.transferTarget->m_incomingTransfers : nullptr;
    case categoryLink:
        return m_fields.category ? &m_fields.category->m_transactions : nullptr;
    case personLink:
        return m_fields.person ? &m_fields.person->m_transactions : nullptr;
    case ruleLink:
        return m_fields.rule ? &m_fields.rule->m_transactions : nullptr;
    case linkCount:
        break;
    }
    return nullptr;
}

void TransactionRecord::countInverses() const
{
    for (int link = 0; link < linkCount; ++link) {
        if (TransactionList *list = inverseList(static_cast<Link>(link)))
            ++list->m_pending;
    }
}

void TransactionRecord::enter(Link link)
{
    TransactionList *list = inverseList(link);
    if (!list || !isManaged() || m_linkSlots[link] >= 0)
        return;
    if (list->m_pending > 0) {
        list->m_items.reserve(list->m_items.size() + list->m_pending);
        list->m_pending = 0;
    }
    m_linkSlots[link] = static_cast<qint32>(list->m_items.size());
    list->m_items.append(this);
}

void TransactionRecord::leave(Link link)
{
    TransactionList *list = inverseList(link);
    const qint32 slot = m_linkSlots[link];
    if (!list || slot < 0)
        return;
    TransactionRecord *last = list->m_items.constLast();
    list->m_items[slot] = last;
    last->m_linkSlots[link] = slot;
    list->m_items.removeLast();
    // The last one to leave takes the list's room with it: a list of a million would keep it.
    if (list->m_items.isEmpty())
        list->m_items = {};
    m_linkSlots[link] = -1;
}

void TransactionRecord::linkInverses()
{
    for (int link = 0; link < linkCount; ++link)
        enter(static_cast<Link>(link));
}

void TransactionRecord::unlinkInverses()
{
    for (int link = 0; link < linkCount; ++link)
        leave(static_cast<Link>(link));
}

void TransactionRecord::clearLinks()
{
    unlinkInverses();
    m_fields.category = nullptr;
    m_fields.account = nullptr;
    m_fields.transferTarget = nullptr;
    m_fields.rule = nullptr;
    m_fields.person = nullptr;
}
