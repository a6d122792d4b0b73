#pragma once

#include <QString>

#include <string>

namespace SearchFolding {
struct Needle;
}

// The search folding of one text, made when first asked for and kept until the text changes.
class FoldedText
{
public:
    const std::string &of(const QString &text) const;
    // Whether the folded text holds the needle; worked out once per search.
    bool contains(const QString &text, const SearchFolding::Needle &needle) const;
    void forget() { m_valid = false; }

private:
    mutable std::string m_folded;
    mutable bool m_valid = false;
    mutable quint32 m_searchRound = 0;
    mutable bool m_found = false;
};
