/*
 * Checks the plain-text block of facts that goes with feedback: which lines it has, how they are
 * worded, and how the home folder is shortened to "~". collect gathers the parts, text joins those
 * that are present, and masking happens only when the text is made, with the home path given to
 * text.
 */
#include "FeedbackDiagnostics.h"
#include "OnlineTestSupport.h"
#include "PreferencesStore.h"
#include "QtPrinters.h"
#include "UserDefaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(FeedbackDiagnostics, WithEverythingPresentTheBlockHasEightLinesWithTheHomeMasked)
{
    // Declared first so that it is destroyed last: defaults is given a file inside this folder.
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(u"preferences.json"_qs));
    PreferencesStore preferences(defaults);
    preferences.setDarkMode(true);
    preferences.setShowAmounts(false);
    preferences.setMultiCurrencyEnabled(true);
    preferences.setCurrencyCode(u"EUR"_qs);
    const FeedbackDiagnostics diagnostics
        = FeedbackDiagnostics::collect(configForSite(QString()), u"Debian GNU/Linux 12 (bookworm)"_qs,
            &preferences, FeedbackDiagnostics::RecordCounts { 1, 43, 1200, 2, 3, 0 },
            { u"/home/ada/.local/share/Pennyloft/default.store"_qs, 2'500'000 });
    EXPECT_EQ(diagnostics.text(u"/home/ada"_qs),
        u"Pennyloft 1.2.0 (27)\n"
        u"Debian GNU/Linux 12 (bookworm)\n"
        u"Appearance: dark\n"
        u"Amounts shown: masked\n"
        u"Currency: EUR\n"
        u"Multi-currency: on\n"
        u"1 accounts, 43 categories, 1200 transactions, 2 recurring rules, 3 budgets, 0 people\n"
        u"Data file: ~/.local/share/Pennyloft/default.store (2.5 MB)"_qs);
}

TEST(FeedbackDiagnostics, TheDefaultPreferencesReadLightShownRegionAndOff)
{
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(u"preferences.json"_qs));
    PreferencesStore preferences(defaults);
    // Only dark mode is set; the other three lines show what unset preferences give.
    preferences.setDarkMode(false);
    EXPECT_EQ(FeedbackDiagnostics::settingsLines(preferences),
        (QStringList { u"Appearance: light"_qs, u"Amounts shown: yes"_qs, u"Currency: set by region"_qs,
            u"Multi-currency: off"_qs }));
}

TEST(FeedbackDiagnostics, MissingPartsLeaveTheirLinesOut)
{
    // Without a size the path line stays and loses just its bracket. With an empty path the whole
    // line goes, even though a size of 10 is set below.
    FeedbackDiagnostics diagnostics { u"App 1.0 (1)"_qs, u"Linux"_qs, {}, {}, u"/data/store"_qs,
        std::nullopt };
    EXPECT_EQ(diagnostics.text(u"/home/ada"_qs), u"App 1.0 (1)\nLinux\nData file: /data/store"_qs);
    diagnostics.storePath = u""_qs;
    diagnostics.storeBytes = 10;
    EXPECT_EQ(diagnostics.text(QString()), u"App 1.0 (1)\nLinux"_qs);
    // No data folder: the summary's empty path gives no path at all.
    EXPECT_EQ(FeedbackDiagnostics::collect(AppConfig(), u"Linux"_qs, nullptr, std::nullopt, {}).storePath,
        std::nullopt);
}

TEST(FeedbackDiagnostics, MaskingReplacesEveryOccurrenceCaseSensitively)
{
    EXPECT_EQ(FeedbackDiagnostics::mask(u"/home/ada/a /HOME/ADA/b /home/ada/c"_qs, u"/home/ada"_qs),
        u"~/a /HOME/ADA/b ~/c"_qs);
    // An empty home must leave the text alone. A plain QString::replace of an empty string would
    // insert "~" around every character.
    EXPECT_EQ(FeedbackDiagnostics::mask(u"/home/ada/a"_qs, QString()), u"/home/ada/a"_qs);
}

} // namespace
