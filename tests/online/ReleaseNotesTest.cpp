/*
 * Feeds JSON texts straight to ReleaseNotes::decode, with no server or event loop, and checks the
 * result and the platform filter on it. Decoding is strict about the members a release needs,
 * where one error rejects the whole file, and lenient about tags and platforms, where a bad value
 * falls back to a default.
 */
#include "ReleaseNotes.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using Release = ReleaseNotes::Release;
using Tag = Release::Item::Tag;

TEST(ReleaseNotes, DecodesReleasesItemsAndPlatformsInFileOrder)
{
    // The unknown member "extra" has to be ignored, so that a later file format can add members.
    const std::optional<ReleaseNotes> notes = ReleaseNotes::decode(R"({
        "releases": [
            {"version": "1.2.0", "date": "June 2025", "platforms": ["linux", "mac"], "extra": 1,
             "items": [{"tag": "NEW", "text": "Budgets carry over."}, {"tag": "Fixed", "text": "A crash."},
                       {"tag": "improved", "text": "Faster."}, {"tag": 3, "text": "A number tag."},
                       {"text": "No tag."}, {"tag": null, "text": "A null tag."}]},
            {"version": "1.1.0", "date": "May", "items": []},
            {"version": "1.0.0", "date": "April", "platforms": null, "items": []},
            {"version": "0.9.0", "date": "March", "platforms": ["linux", 7], "items": []},
            {"version": "0.8.0", "date": "February", "platforms": [], "items": []}
        ]})");
    ASSERT_TRUE(notes.has_value());
    ASSERT_EQ(notes->releases.size(), 5);
    const Release &first = notes->releases[0];
    EXPECT_EQ(first.version, u"1.2.0"_qs);
    EXPECT_EQ(first.date, u"June 2025"_qs);
    EXPECT_EQ(first.platforms, (QStringList { u"linux"_qs, u"mac"_qs }));
    // "NEW" and "Fixed" match whatever their case. "improved", the number 3, the missing tag and
    // the null tag all become changed, so an odd tag never costs the item its text.
    const QList<Tag> tags { Tag::new_, Tag::fixed, Tag::changed, Tag::changed, Tag::changed, Tag::changed };
    // The loop below indexes both lists, so their sizes must agree first.
    ASSERT_EQ(first.items.size(), tags.size());
    for (qsizetype i = 0; i < tags.size(); ++i)
        EXPECT_EQ(first.items[i].tag, tags[i]) << first.items[i].text.toStdString();
    EXPECT_EQ(first.items[0].text, u"Budgets carry over."_qs);
    // Missing, null or not all texts: the default list.
    for (qsizetype i : { 1, 2, 3 })
        EXPECT_EQ(notes->releases[i].platforms, (QStringList { u"mac"_qs, u"ios"_qs }));
    // A list that is there but empty stays empty: it is not replaced by the default, so the
    // release matches no platform.
    EXPECT_TRUE(notes->releases[4].platforms.isEmpty());
}

TEST(ReleaseNotes, TheBadgeLabels)
{
    EXPECT_EQ(Release::Item::label(Tag::new_), u"New"_qs);
    EXPECT_EQ(Release::Item::label(Tag::changed), u"Changed"_qs);
    EXPECT_EQ(Release::Item::label(Tag::fixed), u"Fixed"_qs);
}

TEST(ReleaseNotes, AnyMissingOrMistypedRequiredMemberGivesNothingAtAll)
{
    // The first bodies are not a JSON object at all, the next lack a usable "releases" array, and
    // the rest have one bad release or item. In the sixth, 1.0 is complete, but 0.9 has no date
    // and takes 1.0 down with it.
    const char *const bodies[] = {
        "",
        "not json",
        "[]",
        R"({})",
        R"({"releases": {}})",
        R"({"releases": [{"version": "1.0", "date": "May", "items": []}, {"version": "0.9", "items": []}]})",
        R"({"releases": [{"version": 1.0, "date": "May", "items": []}]})",
        R"({"releases": [{"version": "1.0", "date": "May"}]})",
        R"({"releases": [{"version": "1.0", "date": "May", "items": [{"tag": "new", "text": 4}]}]})",
        R"({"releases": [{"version": "1.0", "date": "May", "items": [{"tag": "new"}]}]})",
        R"({"releases": ["1.0"]})",
    };
    for (const char *body : bodies)
        EXPECT_EQ(ReleaseNotes::decode(body), std::nullopt) << body;
}

TEST(ReleaseNotes, ThePlatformFilterMatchesExactTextOnly)
{
    // Version 2 says "Linux" with a capital and doesn't match; version 1 has no list and gets the
    // default of mac and ios. That leaves 3 and 0, in file order, and 0 shows that the match may
    // be anywhere in the list.
    const std::optional<ReleaseNotes> notes = ReleaseNotes::decode(R"({"releases": [
        {"version": "3", "date": "d", "items": [], "platforms": ["linux"]},
        {"version": "2", "date": "d", "items": [], "platforms": ["Linux", "ios"]},
        {"version": "1", "date": "d", "items": []},
        {"version": "0", "date": "d", "items": [], "platforms": ["mac", "linux"]}]})");
    ASSERT_TRUE(notes.has_value());
    QStringList versions;
    for (const Release &release : notes->releasesFor(ReleaseNotes::platform()))
        versions.append(release.version);
    EXPECT_EQ(versions, (QStringList { u"3"_qs, u"0"_qs }));
    // Version 1 counts through the default list, version 0 by naming mac.
    EXPECT_EQ(notes->releasesFor(u"mac"_qs).size(), 2);
}

} // namespace
