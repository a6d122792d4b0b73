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

// Texts are kept in UTF-8 and folded from it as they would be from UTF-16, whatever the bytes.
TEST(SearchFolding, UTF8FoldsAsUTF16Does)
{
    const QByteArray texts[] = {
        "Plain ASCII, UPPER and lower 123",
        "Caf\xc3\xa9 cr\xc3\xaapes Br\xc3\xb6tchen",
        "Cafe\xcc\x81",
        "\xc3\x9f and \xe1\xba\x9e",
        "\xce\x8c\xce\xa3\xce\x9f\xce\xa3",
        "Fish \xf0\x9f\x90\x9f Market",
        "cut off \xc3",
        "stray \x80 byte",
        "overlong \xc0\xaf and \xe0\x80\xaf",
        "a surrogate \xed\xa0\x80 alone",
        QByteArray("with a \0 inside", 16),
        "",
    };
    for (const QByteArray &utf8 : texts) {
        std::string fromUtf8;
        SearchFolding::appendFolded(fromUtf8, std::string_view(utf8.constData(), size_t(utf8.size())));
        EXPECT_EQ(fromUtf8, SearchFolding::fold(QString::fromUtf8(utf8))) << utf8.toStdString();
    }
}

} // namespace
