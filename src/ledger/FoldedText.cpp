/*
 * Folds a text on first use and remembers the last search's answer under its round number.
 */
#include "FoldedText.h"

#include "SearchFolding.h"

const std::string &FoldedText::of(const QString &text) const
{
    if (!m_valid) {
        m_folded = std::make_unique<std::string>(SearchFolding::fold(text));
        m_valid = true;
        // Otherwise contains() could return the old text's m_found for the same round.
        m_searchRound = 0;
    }
    return *m_folded;
}

bool FoldedText::searchFresh(const QString &text, const SearchFolding::Needle &needle) const
{
    m_found = of(text).find(needle.folded) != std::string::npos;
    m_searchRound = needle.round;
    return m_found;
}
