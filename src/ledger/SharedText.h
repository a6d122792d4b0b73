#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <string>

namespace SearchFolding {
struct Needle;
}

// A text many records hold alike: names, notes and kinds repeat across a ledger, so each distinct text is
// kept once for the whole run and a record holds a pointer to it. Texts are never freed; a run meets a few
// thousand. Equal texts are the same object, so comparing is comparing pointers.
class SharedText
{
public:
    // The empty text.
    SharedText() = default;
    explicit SharedText(QStringView text);
    static SharedText fromUtf8(QByteArrayView utf8);

    QString toString() const;
    bool isEmpty() const { return m_entry == nullptr; }
    friend bool operator==(SharedText a, SharedText b) { return a.m_entry == b.m_entry; }

    // Whether the text, folded for search, holds the needle; worked out once per search.
    bool contains(const SearchFolding::Needle &needle) const;
    // Appends the text folded for search.
    void appendFolded(std::string &out) const;

    // One distinct text.
    struct Entry;

private:
    explicit SharedText(const Entry *entry)
        : m_entry(entry)
    { }
    static const Entry *intern(QByteArrayView utf8);

    const Entry *m_entry = nullptr;
};
