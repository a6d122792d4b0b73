#include "FoldedText.h"

#include "SearchFolding.h"

const std::string &FoldedText::of(const QString &text) const
{
    if (!m_valid) {
        m_folded = SearchFolding::fold(text);
        m_valid = true;
    }
    return m_folded;
}
