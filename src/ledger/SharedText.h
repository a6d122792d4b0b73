#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <string_view>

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

private:
    explicit SharedText(const Entry *entry)
        : m_entry(entry)
    { }
    static const Entry *intern(std::string_view utf8);

    const Entry *m_entry = nullptr;
};
