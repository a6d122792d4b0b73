#include "SharedText.h"

#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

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

// Texts interned a batch at a time, by several readers at once as a ledger's parts are read, are the entries
// that interning them one at a time gives: repeated within a batch or across batches and threads, empty, or
// longer than a block of entries holds.
TEST(SharedText, BatchesGiveTheEntriesOfTheirTexts)
{
    std::vector<std::string> texts;
    for (int i = 0; i < 3000; ++i) {
        texts.push_back(
            "Weekly groceries at the corner shop on Rue de la Fontaine, receipt " + std::to_string(i));
        texts.push_back(i % 3 == 0 ? std::string() : "Café " + std::to_string(i % 40));
    }
    texts.push_back(std::string(70'000, 'x'));
    texts.push_back(texts.front());

    constexpr int readers = 4;
    std::vector<std::vector<SharedText>> interned(readers);
    std::vector<std::thread> threads;
    for (int reader = 0; reader < readers; ++reader) {
        threads.emplace_back([&texts, &out = interned[static_cast<size_t>(reader)], reader] {
            SharedText::Batch batch;
            std::vector<size_t> numbers;
            // Each reader starts elsewhere, so that each meets some texts first.
            const size_t start = texts.size() * static_cast<size_t>(reader) / readers;
            out.resize(texts.size());
            for (size_t done = 0; done < texts.size();) {
                batch.clear();
                numbers.clear();
                const size_t end = std::min(texts.size(), done + 64);
                for (size_t i = done; i < end; ++i)
                    numbers.push_back(batch.add(texts[(start + i) % texts.size()]));
                batch.intern();
                for (size_t i = done; i < end; ++i)
                    out[(start + i) % texts.size()] = batch.take(numbers[i - done]);
                done = end;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();

    for (size_t i = 0; i < texts.size(); ++i) {
        const SharedText one
            = SharedText::fromUtf8(QByteArrayView(texts[i].data(), qsizetype(texts[i].size())));
        for (int reader = 0; reader < readers; ++reader) {
            const SharedText &batched = interned[static_cast<size_t>(reader)][i];
            ASSERT_EQ(batched, one) << "text " << i << " of reader " << reader;
            ASSERT_EQ(batched.utf8(), texts[i]);
        }
    }
}

} // namespace
