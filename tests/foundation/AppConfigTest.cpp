/*
 * Builds a config from a map of string keys and checks the fields, version text and URLs that come
 * out. The cases start from one complete map and change a single entry, so a failure points at one
 * key. The rest compare the config, log names and test detection with what the build and the test
 * runner supply, so they depend on how the binary was built and started.
 */
#include "AppConfig.h"
#include "AppEnvironment.h"
#include "Log.h"

#include <gtest/gtest.h>

namespace {

// A complete map in which the AI mode is padded with spaces, so even the unchanged map exercises
// trimming.
QVariantMap fullInfo()
{
    return {
        { QStringLiteral("CFBundleName"), QStringLiteral("Pennyloft") },
        { QStringLiteral("CFBundleIdentifier"), QStringLiteral("com.fennic.pennyloft") },
        { QStringLiteral("CFBundleShortVersionString"), QStringLiteral("1.4.0") },
        { QStringLiteral("CFBundleVersion"), QStringLiteral("27") },
        { QStringLiteral("FennicSiteHost"), QStringLiteral("pennyloft.example") },
        { QStringLiteral("FennicSupportEmail"), QStringLiteral("help@pennyloft.example") },
        { QStringLiteral("FennicSupportLink"), QStringLiteral("pennyloft.example/support") },
        { QStringLiteral("UpdatePublicKey"), QStringLiteral("c2lnbmluZy1rZXk=") },
        { QStringLiteral("FennicAIMode"), QStringLiteral(" byok ") },
    };
}

// Inserting into a QVariantMap replaces the value already under that key, so the result differs
// from the full map in one field. A misspelled key would add an entry and leave the intended field
// unchanged.
AppConfig with(const QString &key, const QVariant &value)
{
    QVariantMap info = fullInfo();
    info.insert(key, value);
    return AppConfig(info);
}

TEST(AppConfig, ReadsEveryFieldTrimmed)
{
    QVariantMap info = fullInfo();
    info.insert(QStringLiteral("CFBundleShortVersionString"), QStringLiteral("  1.4.0\n"));
    const AppConfig config(info);
    EXPECT_EQ(config.name, QStringLiteral("Pennyloft"));
    EXPECT_EQ(config.bundleID, QStringLiteral("com.fennic.pennyloft"));
    EXPECT_EQ(config.version, QStringLiteral("1.4.0"));
    EXPECT_EQ(config.build, QStringLiteral("27"));
    EXPECT_EQ(config.siteHost, QStringLiteral("pennyloft.example"));
    EXPECT_EQ(config.supportEmail, QStringLiteral("help@pennyloft.example"));
    EXPECT_EQ(config.supportLink, QStringLiteral("pennyloft.example/support"));
    EXPECT_EQ(config.updatePublicKey, QStringLiteral("c2lnbmluZy1rZXk="));
    EXPECT_EQ(config.aiMode, QStringLiteral("byok"));
    // The version text is the version, a space and the build in parentheses, made from the trimmed
    // values: "  1.4.0\n" and "27" give "1.4.0 (27)".
    EXPECT_EQ(config.versionString(), QStringLiteral("1.4.0 (27)"));
    EXPECT_TRUE(config.isUpdaterConfigured());
}

TEST(AppConfig, MissingBlankOrMistypedValuesBecomeEmpty)
{
    const AppConfig empty { QVariantMap {} };
    // The name is the exception among the fields checked here: it falls back to "App" where the
    // others become empty.
    EXPECT_EQ(empty.name, QStringLiteral("App"));
    EXPECT_EQ(empty.bundleID, QString());
    // Both parts are empty here, but the space and the parentheses around the build stay.
    EXPECT_EQ(empty.versionString(), QStringLiteral(" ()"));
    EXPECT_FALSE(empty.isUpdaterConfigured());

    // Trimming comes before the fallback, so a name of nothing but whitespace counts as missing.
    EXPECT_EQ(with(QStringLiteral("CFBundleName"), QStringLiteral(" \n\t")).name, QStringLiteral("App"));
    // QVariant would readily convert the integer 27 to "27". The empty result expected here means
    // the value's type is checked rather than converted.
    const AppConfig numericBuild = with(QStringLiteral("CFBundleVersion"), 27);
    EXPECT_EQ(numericBuild.build, QString());
    EXPECT_EQ(numericBuild.versionString(), QStringLiteral("1.4.0 ()"));
    EXPECT_EQ(with(QStringLiteral("FennicSiteHost"), true).siteHost, QString());
    EXPECT_EQ(with(QStringLiteral("FennicSupportEmail"), QVariantMap {}).supportEmail, QString());
    // Each field stands alone: one bad value leaves the others intact.
    EXPECT_EQ(numericBuild.version, QStringLiteral("1.4.0"));
    // The updater counts as configured by the trimmed key, so three spaces are the same as no key.
    EXPECT_FALSE(with(QStringLiteral("UpdatePublicKey"), QStringLiteral("   ")).isUpdaterConfigured());
}

// One row of the URL table. The name becomes part of the test's name, so it must be unique and
// made of ASCII letters, digits or underscores.
struct SiteCase {
    const char *name;
    const char *siteHost;
    const char *path;
    const char *expected; // nullptr: no URL
};

class SiteURL : public testing::TestWithParam<SiteCase>
{
};

// The host and path are joined as https, host, one slash, path. At most one leading slash is taken
// off the path first, so "/releases.json" and "releases.json" give the same URL, while
// "//releases.json" keeps one slash of its own and ends up with two.
TEST_P(SiteURL, FollowsTheLeadingSlashRule)
{
    const SiteCase &c = GetParam();
    const AppConfig config = with(QStringLiteral("FennicSiteHost"), QString::fromUtf8(c.siteHost));
    const std::optional<QUrl> url = config.siteURL(QString::fromUtf8(c.path));
    if (!c.expected) {
        EXPECT_FALSE(url.has_value());
        return;
    }
    // Stops here when there is no URL, since the next line dereferences the optional.
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->toString(), QString::fromUtf8(c.expected));
}

// The last argument names each case after its row, so a failure shows the row's name instead of an
// index.
INSTANTIATE_TEST_SUITE_P(AppConfig, SiteURL,
    testing::Values(SiteCase { "plainPath", "pennyloft.example", "releases.json",
                        "https://pennyloft.example/releases.json" },
        SiteCase { "oneLeadingSlashDropped", "pennyloft.example", "/releases.json",
            "https://pennyloft.example/releases.json" },
        SiteCase { "onlyOneSlashDropped", "pennyloft.example", "//releases.json",
            "https://pennyloft.example//releases.json" },
        SiteCase { "emptyPathIsTheSite", "pennyloft.example", "", "https://pennyloft.example/" },
        SiteCase {
            "nestedPath", "pennyloft.example", "api/feedback", "https://pennyloft.example/api/feedback" },
        SiteCase { "noHostNoURL", "", "releases.json", nullptr },
        SiteCase { "unparsableHostNoURL", "pennyloft example", "releases.json", nullptr }),
    [](const auto &row) { return std::string(row.param.name); });

TEST(AppConfig, SupportPageNeedsALink)
{
    // The link is stored without a scheme and gains https here. Comparing the optional directly
    // with a QUrl also fails cleanly when it is empty.
    EXPECT_EQ(
        AppConfig(fullInfo()).supportPageURL(), QUrl(QStringLiteral("https://pennyloft.example/support")));
    EXPECT_FALSE(with(QStringLiteral("FennicSupportLink"), QString()).supportPageURL().has_value());
}

// Relies on the values compiled into the binary and on the PENNYLOFT_AI_MODE macro, which the
// build has to define as a string literal.
TEST(AppConfig, CurrentComesFromTheCompiledInInfo)
{
    const AppConfig &config = AppConfig::current();
    EXPECT_EQ(config.name, QStringLiteral("Pennyloft"));
    EXPECT_EQ(config.bundleID, QStringLiteral("com.fennic.pennyloft"));
    // Checked for presence alone, so raising the version does not break the test.
    EXPECT_FALSE(config.version.isEmpty());
    // The build's own choice, off unless it was configured otherwise.
    EXPECT_EQ(config.aiMode, QStringLiteral(PENNYLOFT_AI_MODE));
    // Both calls must return the same object, not equal copies, so a reference to it can be kept.
    EXPECT_EQ(&config, &AppConfig::current());
    EXPECT_EQ(Log::subsystem(), QStringLiteral("com.fennic.pennyloft"));
    EXPECT_STREQ(Log::app().categoryName(), "com.fennic.pennyloft.app");
    // With no bundle identifier to use, the subsystem falls back to "app".
    EXPECT_EQ(Log::subsystemFor(QString()), QStringLiteral("app"));
}

// The match is a case-sensitive prefix test on names, and one matching name in the list is enough.
// "XCTest" alone counts, "MY_XCTest" has the text in the wrong place, and an empty list gives
// false.
TEST(AppEnvironment, OnlyVariableNamesStartingWithXCTestCount)
{
    using AppEnvironment::namesIndicateTests;
    EXPECT_TRUE(namesIndicateTests({ QStringLiteral("PATH"), QStringLiteral("XCTestSession") }));
    EXPECT_TRUE(namesIndicateTests({ QStringLiteral("XCTest") }));
    EXPECT_FALSE(namesIndicateTests({ QStringLiteral("MY_XCTest") }));
    EXPECT_FALSE(namesIndicateTests({ QStringLiteral("xctestSession") }));
    EXPECT_FALSE(namesIndicateTests({}));
    // The test runner sets XCTestSession=1.
    EXPECT_TRUE(AppEnvironment::isRunningTests());
}

} // namespace
