#include "SharedText.h"

#include <QMutex>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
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

// Open addressing with the hashes kept beside the entries, so that a lookup touches one slot and, on a match,
// one entry: a ledger's reading looks up two or three texts a row.
class Pool
{
public:
    template<class Make> const SharedText::Entry *find(std::string_view bytes, quint64 hash, Make make)
    {
        const QMutexLocker lock(&m_mutex);
        if ((m_count + 1) * 4 > m_slots.size() * 3)
            grow();
        for (size_t i = hash & (m_slots.size() - 1);; i = (i + 1) & (m_slots.size() - 1)) {
            Slot &slot = m_slots[i];
            if (!slot.entry) {
                slot = { hash, make() };
                ++m_count;
                return slot.entry;
            }
            if (slot.hash == hash && slot.entry->utf8 == bytes)
                return slot.entry;
        }
    }

private:
    struct Slot {
        quint64 hash = 0;
        const SharedText::Entry *entry = nullptr;
    };

    void grow()
    {
        std::vector<Slot> old(std::max<size_t>(1024, m_slots.size() * 2));
        old.swap(m_slots);
        for (const Slot &slot : old) {
            if (!slot.entry)
                continue;
            size_t i = slot.hash & (m_slots.size() - 1);
            while (m_slots[i].entry)
                i = (i + 1) & (m_slots.size() - 1);
            m_slots[i] = slot;
        }
    }

    // Records are made on the main thread, but nothing forbids another thread from making one.
    QBasicMutex m_mutex;
    std::vector<Slot> m_slots;
    size_t m_count = 0;
};

Pool &pool()
{
    // Never destroyed: records may go during static destruction.
    static Pool *instance = new Pool;
    return *instance;
}

} // namespace

SharedText::SharedText(QStringView text)
    : m_entry(text.isEmpty() ? nullptr : intern(text.toUtf8()))
{ }

SharedText SharedText::fromUtf8(QByteArrayView utf8)
{
    return SharedText(utf8.isEmpty() ? nullptr : intern(utf8));
}

const SharedText::Entry *SharedText::intern(QByteArrayView utf8)
{
    const std::string_view bytes(utf8.data(), static_cast<size_t>(utf8.size()));
    const quint64 hash = hashOf(bytes);
    // The texts this thread met last, by hash: a ledger read on two threads takes the pool's lock only for
    // texts new to the thread. Entries never go, so keeping pointers to them is safe.
    thread_local std::array<std::pair<quint64, const Entry *>, 1024> recent {};
    auto &slot = recent[hash & (recent.size() - 1)];
    if (slot.second && slot.first == hash && slot.second->utf8 == bytes)
        return slot.second;
    const Entry *entry = pool().find(bytes, hash, [&] {
        auto *made = new Entry;
        made->utf8 = bytes;
        made->text = QString::fromUtf8(utf8);
        return made;
    });
    slot = { hash, entry };
    return entry;
}

QString SharedText::toString() const
{
    return m_entry ? m_entry->text : QString();
}

void SharedText::appendFolded(std::string &out) const
{
    if (m_entry)
        out += m_entry->folded.of(m_entry->text);
}
