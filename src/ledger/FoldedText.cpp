#include "FoldedText.h"

#include "SearchFolding.h"

const std::string &FoldedText::of(const QString &text) const
{
    if (!m_valid) {
        m_folded = SearchFolding::fold(text);
        m_valid = true;
        m_searchRound = 0;
    }
    return m_folded;
}

bool FoldedText::contains(const QString &text, const SearchFolding::Needle &needle) const
{
    if (!m_valid || m_searchRound != needle.round) {
        m_found = of(text).find(needle.folded) != std::string::npos;
        m_searchRound = needle.round;
    }
    return m_found;
}
