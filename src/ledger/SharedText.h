#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <string>
#include <string_view>
#include <vector>

// A text many records hold alike: names, notes and kinds repeat across a ledger, so each distinct text is
// kept once for the whole run and a record holds a pointer to it. Texts are never freed: records live as long
// as the run too. Equal texts are the same object, so comparing is comparing pointers. A text is kept in
// UTF-8, at its length and no more: a ledger whose names are typed by hand holds nearly one per record, and
// the file, the CSV and the search all speak UTF-8.
class SharedText
{
public:
    // The empty text.
    SharedText() = default;
    explicit SharedText(QStringView text);
    static SharedText fromUtf8(QByteArrayView utf8);

    QString toString() const;
    // The text as kept; it lives as long as the run.
    std::string_view utf8() const
    {
        return m_entry ? std::string_view(m_entry->bytes(), m_entry->size) : std::string_view();
    }
    bool isEmpty() const { return m_entry == nullptr; }
    friend bool operator==(SharedText a, SharedText b) { return a.m_entry == b.m_entry; }

    // One distinct text: its length, then its bytes.
    struct Entry {
        quint32 size;
        const char *bytes() const { return reinterpret_cast<const char *>(this + 1); }
    };

    // Texts read many at a time, as a ledger's rows are: each is hashed and its place in the store asked for
    // as it is added, and all are looked up together afterwards, so that a reader waits on memory once a
    // batch rather than once a text. A reader keeps one and clears it after each batch.
    class Batch
    {
    public:
        // Copies the text aside; the number to take it by.
        size_t add(std::string_view utf8);
        // Looks up every text added.
        void intern();
        // The text added under that number, once interned.
        SharedText take(size_t number) const;
        void clear();

    private:
        struct Item {
            quint64 hash;
            size_t offset;
            size_t size;
            // Found among this thread's recent texts when added, or interned.
            const Entry *known;
        };
        std::string_view bytesOf(const Item &item) const;

        std::vector<Item> m_items;
        std::string m_bytes;
        std::vector<size_t> m_unsure;
    };

private:
    explicit SharedText(const Entry *entry)
        : m_entry(entry)
    { }
    static const Entry *intern(std::string_view utf8);

    const Entry *m_entry = nullptr;
};
