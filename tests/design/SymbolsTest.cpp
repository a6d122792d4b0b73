/*
 * Checks that symbol names, their code points and the embedded icon font agree. One test loads the
 * font straight from the resource and looks up a glyph for each listed name, and others check the
 * fallback for unknown names and the family name that views ask for. The last gathers names from
 * the categories, the store and a hand-kept list, and requires each to be in the table.
 */
#include "Symbols.h"
#include "DefaultCategories.h"
#include "ExpenseStore.h"

#include <QFile>
#include <QRawFont>
#include <QSet>

#include <gtest/gtest.h>

namespace {

QRawFont embeddedFont()
{
    QFile file(Symbols::fontResource);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The size of 24 pixels has no bearing on the tests, which only look up glyphs. If the
    // resource can't be opened, the invalid font returned above fails the isValid() check.
    return QRawFont(file.readAll(), 24);
}

TEST(Symbols, EveryNameDrawsWithAGlyphTheEmbeddedFontHas)
{
    const QRawFont font = embeddedFont();
    // Stops here when there is no font, rather than failing again for every name below.
    ASSERT_TRUE(font.isValid()) << "the symbol font is not embedded";
    for (const QString &name : Symbols::names()) {
        const char32_t point = Symbols::codepoint(name);
        EXPECT_TRUE(font.supportsCharacter(uint(point))) << name.toStdString();
        // Glyph 0 is a font's missing-glyph box, and value(0) also gives 0 for an empty result, so
        // either one fails.
        EXPECT_GT(font.glyphIndexesForString(Symbols().glyph(name)).value(0), 0u) << name.toStdString();
    }
}

TEST(Symbols, UnknownNamesDrawAsTag)
{
    EXPECT_EQ(
        Symbols::codepoint(QStringLiteral("no.such.symbol")), Symbols::codepoint(QStringLiteral("tag")));
    EXPECT_EQ(Symbols::codepoint(QString()), Symbols::codepoint(QStringLiteral("tag")));
    // Without this, a table that sent every name to the tag symbol would pass the two checks
    // above.
    EXPECT_NE(Symbols::codepoint(QStringLiteral("cart")), Symbols::codepoint(QStringLiteral("tag")));
}

TEST(Symbols, EmbeddedFontLoadsForTheViews)
{
    EXPECT_EQ(Symbols().fontFamily(), QStringLiteral("Material Icons"));
}

// Every name a category can carry, and every name the screens draw.
TEST(Symbols, TableCoversEveryNameInUse)
{
    QStringList used = DefaultCategories::pickerSymbols();
    for (const DefaultCategories::Row &row : DefaultCategories::all())
        used.append(row.symbol);
    // Only the map's values are added; its keys need no entry in the table.
    used += ExpenseStore::retiredSymbols().values();
    used += {
        u"calendar"_qs,
        u"calendar.badge.minus"_qs,
        u"chevron.left"_qs,
        u"chevron.right"_qs,
        u"chevron.up"_qs,
        u"chevron.down"_qs,
        u"chevron.up.chevron.down"_qs,
        u"magnifyingglass"_qs,
        u"square.grid.2x2"_qs,
        u"chart.pie"_qs,
        u"slider.horizontal.3"_qs,
        u"plus"_qs,
        u"pencil"_qs,
        u"trash"_qs,
        u"xmark.circle.fill"_qs,
        u"square.and.arrow.up"_qs,
        u"gearshape"_qs,
        u"power"_qs,
        u"pin"_qs,
        u"pin.fill"_qs,
        u"moon.fill"_qs,
        u"sun.max"_qs,
        u"eye"_qs,
        u"eye.slash"_qs,
        u"creditcard"_qs,
        u"banknote"_qs,
        u"person.2"_qs,
        u"piggybank"_qs,
        u"person"_qs,
        u"person.fill"_qs,
        u"pause.circle"_qs,
        u"arrow.down.circle.fill"_qs,
        u"arrow.up.circle.fill"_qs,
        u"arrow.left.arrow.right.circle.fill"_qs,
        u"arrow.left.arrow.right"_qs,
        u"arrow.right.circle"_qs,
        u"arrow.down"_qs,
        u"arrow.up"_qs,
        u"textformat"_qs,
        u"note.text"_qs,
        u"info.circle"_qs,
        u"checkmark.circle.fill"_qs,
        u"exclamationmark.circle"_qs,
        u"exclamationmark.triangle.fill"_qs,
        u"globe"_qs,
        u"envelope"_qs,
        u"cup.and.saucer"_qs,
        u"chart.bar"_qs,
        u"chart.line.uptrend.xyaxis"_qs,
        u"tag"_qs,
    };
    const QStringList names = Symbols::names();
    for (const QString &name : std::as_const(used))
        EXPECT_TRUE(names.contains(name)) << name.toStdString();
    // The set drops repeats, so its size falls below the list's as soon as one name occurs twice.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size()) << "a name is listed twice";
}

} // namespace
