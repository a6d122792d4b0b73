#include "SearchFolding.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

// Texts that differ only in case or in diacritical marks fold alike; others do not.
TEST(SearchFolding, CaseAndMarksAsideTextsFoldAlike)
{
    const std::pair<const char *, const char *> alike[] = {
        { "Café", "CAFE" },
        { "Cafe\u0301", "café" },
        { "Straße", "STRASSE" },
        { "Ñandú", "nandu" },
        { "İstanbul", "istanbul" },
        { "ΌΣΟΣ", "όσος" },
        { "Ørsted", "øRSTED" },
        { "Fish 🐟 Market", "fish 🐟 market" },
    };
    for (const auto &[a, b] : alike)
        EXPECT_EQ(SearchFolding::fold(QString::fromUtf8(a)), SearchFolding::fold(QString::fromUtf8(b))) << a;
    EXPECT_NE(SearchFolding::fold(u"Ørsted"), SearchFolding::fold(u"orsted"));
    EXPECT_EQ(SearchFolding::fold(u"Rent & Home"), "rent & home");
}

} // namespace
