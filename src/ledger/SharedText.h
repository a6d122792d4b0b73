#pragma once

#include "FoldedText.h"
#include "SearchFolding.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <string>

// A text many records hold alike: names, notes and kinds repeat across a ledger, so each distinct text is
// kept once for the whole run and a record holds a pointer to it. Texts are never freed: records live as long
// as the run too. Equal texts are the same object, so comparing is comparing pointers. The search memo is for
// the main thread, as search is.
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

    // Whether the text, folded for search, holds the needle; worked out once per search. Inline: a search
    // asks it of every transaction's name and note.
    bool contains(const SearchFolding::Needle &needle) const
    {
        return m_entry && m_entry->folded.contains(m_entry->text, needle);
    }
    // Appends the text folded for search.
    void appendFolded(std::string &out) const;

    // One distinct text.
    struct Entry {
        QString text;
        // Folded for search when first searched, and kept: a search runs at every key typed into its field.
        FoldedText folded;
    };

private:
    explicit SharedText(const Entry *entry)
        : m_entry(entry)
    { }
    static const Entry *intern(QByteArrayView utf8);

    const Entry *m_entry = nullptr;
};
