#include "SharedText.h"

#include <QMutex>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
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

// Entries are laid end to end in chunks, each thread filling a chunk of its own: a ledger read makes one for
// nearly every row when its names are typed by hand, and a separate allocation for each would cost more than
// the text. Like the entries, chunks are never freed.
const SharedText::Entry *newEntry(std::string_view bytes)
{
    using Entry = SharedText::Entry;
    constexpr size_t chunkSize = 64 * 1024;
    const size_t size = (sizeof(Entry) + bytes.size() + alignof(Entry) - 1) / alignof(Entry) * alignof(Entry);
    std::byte *place = nullptr;
    if (size > chunkSize / 8) {
        place = static_cast<std::byte *>(::operator new(size));
    } else {
        thread_local std::byte *next = nullptr;
        thread_local size_t left = 0;
        if (left < size) {
            next = static_cast<std::byte *>(::operator new(chunkSize));
            left = chunkSize;
        }
        place = next;
        next += size;
        left -= size;
    }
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
        Shard &shard = m_shards[hash >> (64 - shardBits)];
        const QMutexLocker lock(&shard.mutex);
        if ((shard.count + 1) * 4 > shard.table.size() * 3)
            shard.grow();
        for (size_t i = hash & (shard.table.size() - 1);; i = (i + 1) & (shard.table.size() - 1)) {
            Slot &slot = shard.table[i];
            if (!slot.entry) {
                slot = { hash, newEntry(bytes) };
                ++shard.count;
                return slot.entry;
            }
            if (slot.hash == hash && sameText(*slot.entry, bytes))
                return slot.entry;
        }
    }

private:
    static constexpr int shardBits = 6;

    struct Slot {
        quint64 hash = 0;
        const SharedText::Entry *entry = nullptr;
    };

    struct Shard {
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
        }

        QBasicMutex mutex;
        std::vector<Slot> table;
        size_t count = 0;
    };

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

const SharedText::Entry *SharedText::intern(std::string_view bytes)
{
    const quint64 hash = hashOf(bytes);
    // The texts this thread met last, by hash: a ledger read on two threads takes the pool's lock only for
    // texts new to the thread. Entries never go, so keeping pointers to them is safe.
    thread_local std::array<std::pair<quint64, const Entry *>, 1024> recent {};
    auto &slot = recent[hash & (recent.size() - 1)];
    if (slot.second && slot.first == hash && sameText(*slot.second, bytes))
        return slot.second;
    const Entry *entry = pool().find(bytes, hash);
    slot = { hash, entry };
    return entry;
}

QString SharedText::toString() const
{
    return m_entry ? QString::fromUtf8(m_entry->bytes(), m_entry->size) : QString();
}
