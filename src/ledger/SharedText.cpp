#include "SharedText.h"

#include "BlockArena.h"

#include <QMutex>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string_view>
#include <vector>

namespace {

// Texts are short, and most are looked up once each while a ledger is read: a word at a time, mixed after
// each.
quint64 hashOf(std::string_view bytes)
{
    constexpr quint64 multiplier = 0x9E3779B97F4A7C15ULL;
    quint64 hash = bytes.size() * multiplier;
    size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        quint64 word;
        std::memcpy(&word, bytes.data() + i, 8);
        hash = (hash ^ word) * multiplier;
        hash ^= hash >> 29;
    }
    quint64 tail = 0;
    std::memcpy(&tail, bytes.data() + i, bytes.size() - i);
    hash = (hash ^ tail) * multiplier;
    return hash ^ (hash >> 32);
}

bool sameText(const SharedText::Entry &entry, std::string_view bytes)
{
    return entry.size == bytes.size() && std::memcmp(entry.bytes(), bytes.data(), bytes.size()) == 0;
}

// Entries are laid end to end in blocks, each thread filling one of its own: a ledger read makes one for
// nearly every row when its names are typed by hand, and a separate allocation for each would cost more than
// the text. Like the entries, the blocks are never freed.
const SharedText::Entry *newEntry(std::string_view bytes)
{
    using Entry = SharedText::Entry;
    // Never destroyed: records may go during static destruction.
    static BlockArena *blocks = new BlockArena(BlockArena::Blocks::kept);
    const size_t size = sizeof(Entry) + bytes.size();
    std::byte *place = size > BlockArena::largestPlace
        ? static_cast<std::byte *>(::operator new(size))
        : static_cast<std::byte *>(blocks->allocate(size, alignof(Entry)));
    auto *entry = new (place) Entry { quint32(bytes.size()) };
    std::memcpy(place + sizeof(Entry), bytes.data(), bytes.size());
    return entry;
}

// Open addressing with the hashes kept beside the entries, so that a lookup touches one slot and, on a match,
// one entry: a ledger's reading looks up two or three texts a row. The table is cut into shards by the hash,
// each with its own lock: the readers of a large ledger, one per part, meet on a shard only by chance.
class Pool
{
public:
    const SharedText::Entry *find(std::string_view bytes, quint64 hash)
    {
        return lookUp(bytes, hash, true).entry;
    }

    struct Found {
        const SharedText::Entry *entry;
        // The entry has the text, rather than only its hash.
        bool sure;
    };

    // The entry of the text, made if there is none; with `compare` false, an entry that only has the same
    // hash may be given, for the caller to compare once the entry has come in from memory, and find() if it
    // differs.
    Found lookUp(std::string_view bytes, quint64 hash, bool compare)
    {
        Shard &shard = shardOf(hash);
        const std::lock_guard lock(shard.mutex);
        if ((shard.count + 1) * 4 > shard.table.size() * 3)
            shard.grow();
        for (size_t i = hash & (shard.table.size() - 1);; i = (i + 1) & (shard.table.size() - 1)) {
            Slot &slot = shard.table[i];
            if (!slot.entry) {
                slot = { hash, newEntry(bytes) };
                ++shard.count;
                return { slot.entry, true };
            }
            if (slot.hash == hash && !compare)
                return { slot.entry, false };
            if (slot.hash == hash && sameText(*slot.entry, bytes))
                return { slot.entry, true };
        }
    }

    // Asks for the slot a lookup of the hash starts at. Read without the lock: a table that grows meanwhile
    // only makes the request useless, since asking for memory never faults.
    void prefetch(quint64 hash) const
    {
        const Shard &shard = m_shards[hash >> (64 - shardBits)];
        const Slot *table = shard.published.load(std::memory_order_relaxed);
        if (table)
            __builtin_prefetch(table + (hash & shard.publishedMask.load(std::memory_order_relaxed)));
    }

private:
    static constexpr int shardBits = 4;

    struct Slot {
        quint64 hash = 0;
        const SharedText::Entry *entry = nullptr;
    };

    // Each on cache lines of its own: the readers of a ledger take the shards' locks in turn.
    struct alignas(64) Shard {
        void grow()
        {
            std::vector<Slot> old(std::max<size_t>(256, table.size() * 2));
            old.swap(table);
            for (const Slot &slot : old) {
                if (!slot.entry)
                    continue;
                size_t i = slot.hash & (table.size() - 1);
                while (table[i].entry)
                    i = (i + 1) & (table.size() - 1);
                table[i] = slot;
            }
            publishedMask.store(table.size() - 1, std::memory_order_relaxed);
            published.store(table.data(), std::memory_order_relaxed);
        }

        QBasicMutex mutex;
        std::vector<Slot> table;
        size_t count = 0;
        // The table for prefetch() alone.
        std::atomic<const Slot *> published { nullptr };
        std::atomic<size_t> publishedMask { 0 };
    };

    Shard &shardOf(quint64 hash) { return m_shards[hash >> (64 - shardBits)]; }

    std::array<Shard, size_t(1) << shardBits> m_shards;
};

Pool &pool()
{
    // Never destroyed: records may go during static destruction.
    static Pool *instance = new Pool;
    return *instance;
}

} // namespace

SharedText::SharedText(QStringView text)
    : SharedText(text.isEmpty() ? SharedText() : fromUtf8(text.toUtf8()))
{ }

SharedText SharedText::fromUtf8(QByteArrayView utf8)
{
    return SharedText(
        utf8.isEmpty() ? nullptr : intern(std::string_view(utf8.data(), static_cast<size_t>(utf8.size()))));
}

namespace {

// The texts this thread met last, by hash: a ledger read on two threads takes the pool's lock only for texts
// new to the thread. Entries never go, so keeping pointers to them is safe.
std::pair<quint64, const SharedText::Entry *> &recentSlot(quint64 hash)
{
    thread_local std::array<std::pair<quint64, const SharedText::Entry *>, 1024> recent {};
    return recent[hash & (recent.size() - 1)];
}

const SharedText::Entry *recentEntry(std::string_view bytes, quint64 hash)
{
    const auto &slot = recentSlot(hash);
    return slot.second && slot.first == hash && sameText(*slot.second, bytes) ? slot.second : nullptr;
}

} // namespace

const SharedText::Entry *SharedText::intern(std::string_view bytes)
{
    const quint64 hash = hashOf(bytes);
    if (const Entry *entry = recentEntry(bytes, hash))
        return entry;
    const Entry *entry = pool().find(bytes, hash);
    recentSlot(hash) = { hash, entry };
    return entry;
}

size_t SharedText::Batch::add(std::string_view utf8)
{
    const quint64 hash = hashOf(utf8);
    const Entry *known = utf8.empty() ? nullptr : recentEntry(utf8, hash);
    if (known || utf8.empty()) {
        m_items.push_back({ hash, 0, 0, known });
    } else {
        pool().prefetch(hash);
        m_items.push_back({ hash, m_bytes.size(), utf8.size(), nullptr });
        m_bytes.append(utf8);
    }
    return m_items.size() - 1;
}

void SharedText::Batch::intern()
{
    // Texts already kept are compared only once every lookup of the batch has been made and their entries
    // have been asked for.
    Pool &texts = pool();
    m_unsure.clear();
    for (size_t at = 0; at < m_items.size(); ++at) {
        Item &item = m_items[at];
        if (item.known || item.size == 0)
            continue;
        const Pool::Found found = texts.lookUp(bytesOf(item), item.hash, false);
        item.known = found.entry;
        if (!found.sure) {
            __builtin_prefetch(found.entry);
            m_unsure.push_back(at);
        }
    }
    for (const size_t at : m_unsure) {
        Item &item = m_items[at];
        if (!sameText(*item.known, bytesOf(item)))
            item.known = texts.find(bytesOf(item), item.hash);
    }
    for (const Item &item : m_items) {
        if (item.known)
            recentSlot(item.hash) = { item.hash, item.known };
    }
}

SharedText SharedText::Batch::take(size_t number) const
{
    return SharedText(m_items[number].known);
}

void SharedText::Batch::clear()
{
    m_items.clear();
    m_bytes.clear();
}

std::string_view SharedText::Batch::bytesOf(const Item &item) const
{
    return { m_bytes.data() + item.offset, item.size };
}

QString SharedText::toString() const
{
    return m_entry ? QString::fromUtf8(m_entry->bytes(), m_entry->size) : QString();
}
