#include "SharedText.h"

#include <QString>

#include <gtest/gtest.h>

#include <string_view>

namespace {

// Each distinct text is kept once, whatever its length and characters, and comes back as it went in.
TEST(SharedText, KeepsEachTextOnceAndGivesItBackUnchanged)
{
    const QString texts[] = {
        u"Coffee"_qs,
        u"Café crème, Smørrebrød & Straße"_qs,
        u"Fish 🐟 Market"_qs,
        QString(u"with a \0 inside"_qs),
        u"  spaces kept  "_qs,
        QString(70'000, u'x'),
        QString(20'000, u'é'),
    };
    for (const QString &text : texts) {
        const SharedText shared(text);
        EXPECT_EQ(shared.toString(), text);
        const QByteArray utf8 = text.toUtf8();
        EXPECT_EQ(shared.utf8(), std::string_view(utf8.constData(), size_t(utf8.size())));
        EXPECT_EQ(shared, SharedText(QString(text))) << "the same text is the same entry";
        EXPECT_EQ(shared, SharedText::fromUtf8(utf8));
        EXPECT_FALSE(shared == SharedText(QString(text + u'.')));
        EXPECT_FALSE(shared.isEmpty());
    }
    EXPECT_TRUE(SharedText(QString()).isEmpty());
    EXPECT_EQ(SharedText(u""_qs), SharedText());
    EXPECT_TRUE(SharedText().toString().isNull());
    EXPECT_TRUE(SharedText().utf8().empty());
}

} // namespace
