/*
 * Checks how release notes are fetched and which release a launch presents, without any window.
 * The model answers through callbacks, so the fixture's fetch and releaseToPresent store the
 * answer in an optional and waitFor runs the event loop until it is filled. The client and the
 * server both record requests, which lets a test check the address asked for and whether anything
 * was asked at all. A table of launches links the last seen version and the server's reply to what
 * is presented and recorded.
 */
#include "WhatsNewModel.h"
#include "LocalHTTPServer.h"
#include "LoopbackHTTPClient.h"
#include "OnlineTestSupport.h"
#include "Patience.h"
#include "PreferencesStore.h"
#include "QtPrinters.h"
#include "UserDefaults.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Release = ReleaseNotes::Release;

// Version 1.2.0 is listed twice to show which listing wins. Version 1.0.0 has no platforms and
// gets the default mac and ios, and 0.9.0 names ios, so three of the five remain for linux.
const QByteArray notesFile = R"({"releases": [
    {"version": "1.2.0", "date": "June 2025", "platforms": ["linux"],
     "items": [{"tag": "new", "text": "First listing."}]},
    {"version": "1.2.0", "date": "June 2025", "platforms": ["linux"],
     "items": [{"tag": "fixed", "text": "Second listing."}]},
    {"version": "1.1.0", "date": "May 2025", "platforms": ["mac", "linux"], "items": []},
    {"version": "1.0.0", "date": "April 2025", "items": []},
    {"version": "0.9.0", "date": "March 2025", "platforms": ["ios"], "items": []}]})";

// On a time-out this adds a failure and returns a default T, so the test goes on without reading
// an empty optional.
template<class T> T waitFor(std::optional<T> &answer)
{
    if (!QTest::qWaitFor([&] { return answer.has_value(); }, patientMs))
        ADD_FAILURE() << "no answer within 10 s";
    return answer.value_or(T {});
}

class WhatsNewModelTest : public ::testing::Test
{
protected:
    WhatsNewModelTest()
        : defaults(dir.filePath(u"preferences.json"_qs))
        , preferences(defaults)
    { }

    WhatsNewModel model(const QString &version = u"1.2.0"_qs)
    {
        // The model is built directly in the caller's variable, so it needs no copy or move.
        return WhatsNewModel(configForSite(siteHostOf(server), version), preferences, http);
    }

    std::optional<ReleaseNotes> fetch(WhatsNewModel &whatsNew)
    {
        // The outer optional says whether the callback has run, the inner one whether it brought
        // notes. With a single optional, a failed fetch would look like an answer still to come.
        std::optional<std::optional<ReleaseNotes>> answer;
        whatsNew.fetch([&](std::optional<ReleaseNotes> notes) { answer = std::move(notes); });
        return waitFor(answer);
    }

    std::optional<Release> releaseToPresent(WhatsNewModel &whatsNew)
    {
        // Two levels again: an empty inner value means that the model answered and has nothing to
        // present.
        std::optional<std::optional<Release>> answer;
        whatsNew.releaseToPresent([&](std::optional<Release> release) { answer = std::move(release); });
        return waitFor(answer);
    }

    QTemporaryDir dir;
    UserDefaults defaults;
    PreferencesStore preferences;
    LocalHTTPServer server;
    LoopbackHTTPClient http;
};

TEST_F(WhatsNewModelTest, FetchGetsReleasesJSONFromTheSiteWithAFifteenSecondTimeOut)
{
    server.setReply("/releases.json", { 200, notesFile });
    WhatsNewModel whatsNew = model();
    const std::optional<ReleaseNotes> notes = fetch(whatsNew);
    ASSERT_TRUE(notes.has_value());
    EXPECT_EQ(notes->releases.size(), 5);
    ASSERT_EQ(http.requests().size(), 1);
    // The address is https here because the client records the request before it switches to plain
    // http for the local server.
    EXPECT_EQ(http.requests()[0].url, QUrl(u"https://"_qs + siteHostOf(server) + u"/releases.json"_qs));
    EXPECT_EQ(http.requests()[0].timeoutSeconds, 15);
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].method, QByteArray("GET"));
    EXPECT_EQ(server.requests()[0].path, QByteArray("/releases.json"));
}

TEST_F(WhatsNewModelTest, AnyStatusButTwoHundredGivesNothing)
{
    for (const int status : { 204, 304, 404, 500 }) {
        // The 404 and the 500 carry notes that would decode, so the status alone has to reject
        // them. HTTP allows no body with 204 and 304, so those two get none.
        server.setReply(
            "/releases.json", { status, status == 204 || status == 304 ? QByteArray() : notesFile });
        WhatsNewModel whatsNew = model();
        EXPECT_EQ(fetch(whatsNew), std::nullopt) << status;
    }
}

TEST_F(WhatsNewModelTest, AnUnreachableSiteGivesNothing)
{
    QString closedHost;
    {
        // Finds a port where nothing listens: the probe takes a free one and gives it up at the
        // end of this block, before the fetch starts.
        QTcpServer probe;
        // Port 0 lets the system choose, so the number must be read back while the probe is
        // listening.
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedHost = u"127.0.0.1:%1"_qs.arg(probe.serverPort());
    }
    WhatsNewModel whatsNew(configForSite(closedHost), preferences, http);
    EXPECT_EQ(fetch(whatsNew), std::nullopt);
}

TEST_F(WhatsNewModelTest, FetchAllGivesThisPlatformsReleasesOrAFailure)
{
    server.setReply("/releases.json", { 200, notesFile });
    WhatsNewModel whatsNew = model();
    std::optional<WhatsNewModel::AllReleases> all;
    whatsNew.fetchAll([&](WhatsNewModel::AllReleases answer) { all = answer; });
    const WhatsNewModel::AllReleases found = waitFor(all);
    EXPECT_FALSE(found.failed);
    QStringList versions;
    for (const Release &release : found.releases)
        versions.append(release.version);
    // Both listings of 1.2.0 stay in the full list; picking the first is done just for a launch.
    EXPECT_EQ(versions, (QStringList { u"1.2.0"_qs, u"1.2.0"_qs, u"1.1.0"_qs }));

    // This release has neither a date nor items, so decoding fails although the status is 200.
    server.setReply("/releases.json", { 200, "{\"releases\": [{\"version\": \"1\"}]}" });
    // Without the reset, waitFor would find the earlier answer and return it at once.
    all.reset();
    whatsNew.fetchAll([&](WhatsNewModel::AllReleases answer) { all = answer; });
    const WhatsNewModel::AllReleases failed = waitFor(all);
    EXPECT_TRUE(failed.failed);
    EXPECT_TRUE(failed.releases.isEmpty());
}

TEST_F(WhatsNewModelTest, WithoutASiteHostNothingIsRequested)
{
    WhatsNewModel whatsNew(configForSite(QString()), preferences, http);
    std::optional<WhatsNewModel::AllReleases> all;
    whatsNew.fetchAll([&](WhatsNewModel::AllReleases answer) { all = answer; });
    // The callback still has to run, or a window waiting for the answer would never open.
    EXPECT_TRUE(waitFor(all).failed);
    EXPECT_TRUE(http.requests().isEmpty());
}

// One launch: the version seen last and the file on the site go in; what is presented, what is
// recorded and whether the site is asked come out.
struct LaunchCase {
    const char *name;
    // None means a first launch, with no version recorded yet.
    std::optional<QString> lastSeen;
    // None: the site does not answer.
    std::optional<QByteArray> file;
    // The text of the release's one item, not its version: the two listings of 1.2.0 can't be told
    // apart by version.
    std::optional<QString> presented;
    std::optional<QString> lastSeenAfter;
    bool fetches;
};

// GoogleTest finds this through the argument's namespace and would otherwise print the row as raw
// bytes.
void PrintTo(const LaunchCase &row, std::ostream *out)
{
    *out << row.name;
}

class ReleaseToPresent : public WhatsNewModelTest, public ::testing::WithParamInterface<LaunchCase>
{
};

TEST_P(ReleaseToPresent, FollowsTheLastSeenVersion)
{
    const LaunchCase &row = GetParam();
    // The stored version has to be in place before the model is asked, since it decides whether
    // there is a fetch.
    preferences.setLastSeenVersion(row.lastSeen);
    if (row.file)
        server.setReply("/releases.json", { 200, *row.file });
    else
        server.setReply("/releases.json", { 503, "down" });
    WhatsNewModel whatsNew = model(u"1.2.0"_qs);
    const std::optional<Release> release = releaseToPresent(whatsNew);
    // A mismatch in either direction fails here, so the block below needs to run just when both
    // have a value.
    EXPECT_EQ(release.has_value(), row.presented.has_value());
    if (release && row.presented) {
        EXPECT_EQ(release->version, u"1.2.0"_qs);
        ASSERT_EQ(release->items.size(), 1);
        EXPECT_EQ(release->items[0].text, *row.presented);
    }
    EXPECT_EQ(preferences.lastSeenVersion(), row.lastSeenAfter);
    EXPECT_EQ(server.requests().size(), row.fetches ? 1 : 0);
}

// Any difference from the running 1.2.0 counts as a change, so 2.0.0 presents a release just as
// 1.1.0 does. A failed fetch leaves 1.1.0 recorded. In the last row the first listing gets the
// default mac and ios and the second names ios: nothing is shown on linux, yet 1.2.0 is recorded
// because the fetch worked. The row names become test names, so they must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Launches, ReleaseToPresent,
    ::testing::Values(LaunchCase { "FirstLaunchRecordsTheVersionAndShowsNothing", std::nullopt, notesFile,
                          std::nullopt, u"1.2.0"_qs, false },
        LaunchCase {
            "TheSameVersionAgainAsksNothing", u"1.2.0"_qs, notesFile, std::nullopt, u"1.2.0"_qs, false },
        LaunchCase { "AnUpdatePresentsTheFirstListingOfItsVersion", u"1.1.0"_qs, notesFile,
            u"First listing."_qs, u"1.2.0"_qs, true },
        LaunchCase {
            "ADowngradeCountsAsAChange", u"2.0.0"_qs, notesFile, u"First listing."_qs, u"1.2.0"_qs, true },
        LaunchCase { "AFailedFetchRecordsNothingSoTheNextLaunchAsksAgain", u"1.1.0"_qs, std::nullopt,
            std::nullopt, u"1.1.0"_qs, true },
        LaunchCase { "AVersionListedOnlyForOtherPlatformsIsRecordedAndNotShown", u"1.1.0"_qs,
            R"({"releases": [{"version": "1.2.0", "date": "d", "items": [{"text": "x"}]},
                                    {"version": "1.2.0", "date": "d", "platforms": ["ios"], "items": []}]})",
            std::nullopt, u"1.2.0"_qs, true }),
    [](const ::testing::TestParamInfo<LaunchCase> &row) { return std::string(row.param.name); });

} // namespace
