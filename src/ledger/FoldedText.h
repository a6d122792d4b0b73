#pragma once

#include "SearchFolding.h"

#include <QString>

#include <memory>
#include <string>

// The search folding of one text, made when first asked for and kept until the text changes.
class FoldedText
{
public:
    const std::string &of(const QString &text) const;
    // Whether the folded text holds the needle; worked out once per search.
    bool contains(const QString &text, const SearchFolding::Needle &needle) const
    {
        return m_valid && m_searchRound == needle.round ? m_found : searchFresh(text, needle);
    }
    void forget() { m_valid = false; }

private:
    bool searchFresh(const QString &text, const SearchFolding::Needle &needle) const;

    // Made only once searched: most texts of a large ledger never are one by one.
    mutable std::unique_ptr<std::string> m_folded;
    mutable bool m_valid = false;
    mutable quint32 m_searchRound = 0;
    mutable bool m_found = false;
};
