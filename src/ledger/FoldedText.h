#pragma once

#include <QString>

#include <string>

// The search folding of one text, made when first asked for and kept until the text changes.
class FoldedText
{
public:
    const std::string &of(const QString &text) const;
    void forget() { m_valid = false; }

private:
    mutable std::string m_folded;
    mutable bool m_valid = false;
};
