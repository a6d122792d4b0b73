/*
 * Tests PreferencesStore over a real JSON file in a temporary folder. A test simulates app
 * launches: it may write the file itself, calls launch() to build a UserDefaults and a
 * PreferencesStore on it, changes preferences through the store, then looks at the file, the
 * signals or a second launch. The store also drives the process-wide hidden flag of MoneyFormat,
 * so several tests set that flag by hand first, to prove that the store is what changed it.
 */
#include "PreferencesStore.h"
#include "MoneyFormat.h"
#include "QtPrinters.h"
#include "UserDefaults.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// GoogleTest builds a new fixture for each test, so every test starts with its own folder and
// without a preferences file.
class PreferencesStoreTest : public ::testing::Test
{
protected:
    // Stores launched with showAmounts false leave MoneyFormat hiding amounts for the whole
    // process. Without this reset, later tests would read bullets where they expect numbers.
    void TearDown() override { MoneyFormat::setAmountsHidden(false); }

    QString path() const { return m_dir.filePath(QStringLiteral("preferences.json")); }

    void writeFile(const QJsonObject &values) const
    {
        // The assertion leaves only this helper, not the calling test. The file is flushed and
        // closed when the QFile goes out of scope, so the content is complete before a following
        // launch() reads it.
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(values).toJson());
    }

    QJsonObject fileObject() const
    {
        // A missing or unparsable file gives an empty object, the same as a file holding {}. A
        // test that must tell these apart has to look at the file itself.
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object()
                                              : QJsonObject();
    }

    // A launch: a fresh store over the file as it is now.
    PreferencesStore &launch()
    {
        // The store is built on *m_defaults, so it is destroyed before that object is replaced. A
        // reference from an earlier launch() is dead after the next one, which is why tests go on
        // with the newly returned store.
        m_store.reset();
        m_defaults = std::make_unique<UserDefaults>(path());
        m_store = std::make_unique<PreferencesStore>(*m_defaults);
        return *m_store;
    }

private:
    QTemporaryDir m_dir;
    // Declared between the folder and the store: members are destroyed in reverse order, so the
    // store goes first, then its defaults, then the folder with the file.
    std::unique_ptr<UserDefaults> m_defaults;
    std::unique_ptr<PreferencesStore> m_store;
};

TEST_F(PreferencesStoreTest, AFreshStoreHasTheDefaultsAndWritesNothing)
{
    // Starts from the wrong state on purpose. That the flag is false after the launch then proves
    // that building the store brought it in line with showAmounts.
    MoneyFormat::setAmountsHidden(true);
    const PreferencesStore &store = launch();
    EXPECT_FALSE(store.hasCompletedOnboarding());
    EXPECT_EQ(store.lastSeenVersion(), std::nullopt);
    EXPECT_EQ(store.currencyCode(), std::nullopt);
    EXPECT_FALSE(store.multiCurrencyEnabled());
    EXPECT_FALSE(store.multiCurrencyAcknowledged());
    EXPECT_TRUE(store.darkMode());
    EXPECT_TRUE(store.showAmounts());
    EXPECT_FALSE(MoneyFormat::amountsHidden());
    EXPECT_FALSE(QFile::exists(path()));
}

struct StoredCase {
    const char *description;
    QJsonObject stored;
    // Name of the Qt property to read, which lets one loop cover preferences of different types.
    const char *property;
    QVariant expected;
};

TEST_F(PreferencesStoreTest, StoredValuesOfTheWrongTypeFallBackAsEachPreferenceReadsThem)
{
    // The text preferences are properties of type std::optional<QString>, so the expected variants
    // have to wrap that same type, for no value as well as for a text.
    const QVariant none = QVariant::fromValue(std::optional<QString>());
    const auto text = [](const char *value) {
        return QVariant::fromValue(std::optional<QString>(QString::fromLatin1(value)));
    };
    // The fallback differs by preference. darkMode and showAmounts take only a real Boolean and
    // are true otherwise, so the text "false" and the number 0 both leave darkMode on.
    // hasCompletedOnboarding also accepts 1 and "YES". The texts accept a number, so version 2
    // reads as "2", but a Boolean counts as none.
    const StoredCase cases[] = {
        { "darkMode false", { { QStringLiteral("darkMode"), false } }, "darkMode", false },
        { "darkMode as text", { { QStringLiteral("darkMode"), QStringLiteral("false") } }, "darkMode", true },
        { "darkMode as number", { { QStringLiteral("darkMode"), 0 } }, "darkMode", true },
        { "showAmounts false", { { QStringLiteral("showAmounts"), false } }, "showAmounts", false },
        { "showAmounts as null", { { QStringLiteral("showAmounts"), QJsonValue::Null } }, "showAmounts",
            true },
        { "onboarding true", { { QStringLiteral("hasCompletedOnboarding"), true } }, "hasCompletedOnboarding",
            true },
        { "onboarding as number", { { QStringLiteral("hasCompletedOnboarding"), 1 } },
            "hasCompletedOnboarding", true },
        { "onboarding as text", { { QStringLiteral("hasCompletedOnboarding"), QStringLiteral("YES") } },
            "hasCompletedOnboarding", true },
        { "multi-currency as a list", { { QStringLiteral("multiCurrencyEnabled"), QJsonArray { true } } },
            "multiCurrencyEnabled", false },
        { "acknowledged true", { { QStringLiteral("multiCurrencyAcknowledged"), true } },
            "multiCurrencyAcknowledged", true },
        { "currency code", { { QStringLiteral("currencyCode"), QStringLiteral("EUR") } }, "currencyCode",
            text("EUR") },
        { "currency code as a Boolean", { { QStringLiteral("currencyCode"), true } }, "currencyCode", none },
        { "version", { { QStringLiteral("lastSeenVersion"), QStringLiteral("1.4.0") } }, "lastSeenVersion",
            text("1.4.0") },
        { "version as number", { { QStringLiteral("lastSeenVersion"), 2 } }, "lastSeenVersion", text("2") },
    };
    for (const StoredCase &c : cases) {
        SCOPED_TRACE(c.description);
        // Replaces the whole file before each launch, so a row sees its own key and nothing from
        // the row before.
        writeFile(c.stored);
        EXPECT_EQ(launch().property(c.property), c.expected);
    }
}

TEST_F(PreferencesStoreTest, PreferencesSurviveARestartWithTheirTypes)
{
    PreferencesStore &store = launch();
    store.setHasCompletedOnboarding(true);
    store.setLastSeenVersion(QStringLiteral("1.4.0"));
    store.setCurrencyCode(QStringLiteral("INR"));
    store.setMultiCurrencyAcknowledged(true);
    store.setMultiCurrencyEnabled(true);
    store.setDarkMode(false);
    store.setShowAmounts(false);

    // Comparing the whole object checks the JSON types and also that no further key was written.
    EXPECT_EQ(fileObject(),
        QJsonObject({
            { QStringLiteral("hasCompletedOnboarding"), true },
            { QStringLiteral("lastSeenVersion"), QStringLiteral("1.4.0") },
            { QStringLiteral("currencyCode"), QStringLiteral("INR") },
            { QStringLiteral("multiCurrencyAcknowledged"), true },
            { QStringLiteral("multiCurrencyEnabled"), true },
            { QStringLiteral("darkMode"), false },
            { QStringLiteral("showAmounts"), false },
        }));

    // Clears the flag that setShowAmounts(false) set above, so the last check can only pass if the
    // restart itself hides the amounts again.
    MoneyFormat::setAmountsHidden(false);
    const PreferencesStore &restarted = launch();
    EXPECT_TRUE(restarted.hasCompletedOnboarding());
    EXPECT_EQ(restarted.lastSeenVersion(), QStringLiteral("1.4.0"));
    EXPECT_EQ(restarted.currencyCode(), QStringLiteral("INR"));
    EXPECT_TRUE(restarted.multiCurrencyAcknowledged());
    EXPECT_TRUE(restarted.multiCurrencyEnabled());
    EXPECT_FALSE(restarted.darkMode());
    EXPECT_FALSE(restarted.showAmounts());
    EXPECT_TRUE(MoneyFormat::amountsHidden());
}

TEST_F(PreferencesStoreTest, ClearingATextPreferenceRemovesItsKey)
{
    PreferencesStore &store = launch();
    store.setCurrencyCode(QStringLiteral("EUR"));
    store.setLastSeenVersion(QStringLiteral("1.4.0"));
    // Setting nullopt takes the key out of the file instead of storing a null, so the next launch
    // finds nothing to read.
    store.setCurrencyCode(std::nullopt);
    store.setLastSeenVersion(std::nullopt);
    EXPECT_EQ(store.currencyCode(), std::nullopt);
    EXPECT_FALSE(fileObject().contains(QStringLiteral("currencyCode")));
    EXPECT_FALSE(fileObject().contains(QStringLiteral("lastSeenVersion")));

    const PreferencesStore &restarted = launch();
    EXPECT_EQ(restarted.currencyCode(), std::nullopt);
    EXPECT_EQ(restarted.lastSeenVersion(), std::nullopt);
    // An empty code is a code, not none.
    launch().setCurrencyCode(QString());
    // A nullopt would not compare equal to an empty QString, so this tells a stored empty code
    // from a missing one.
    EXPECT_EQ(launch().currencyCode(), QString());
}

TEST_F(PreferencesStoreTest, NotifiesOncePerRealChangeButWritesEverySet)
{
    PreferencesStore &store = launch();
    QSignalSpy darkMode(&store, &PreferencesStore::darkModeChanged);
    QSignalSpy currencyCode(&store, &PreferencesStore::currencyCodeChanged);
    QSignalSpy onboarding(&store, &PreferencesStore::hasCompletedOnboardingChanged);

    // true is already the default, so nothing changes and no signal is sent, yet the key is now
    // written out in the file.
    store.setDarkMode(true);
    EXPECT_EQ(darkMode.count(), 0);
    EXPECT_EQ(fileObject().value(QStringLiteral("darkMode")), QJsonValue(true));
    store.setDarkMode(false);
    store.setDarkMode(false);
    EXPECT_EQ(darkMode.count(), 1);

    store.setCurrencyCode(std::nullopt);
    EXPECT_EQ(currencyCode.count(), 0);
    store.setCurrencyCode(QStringLiteral("EUR"));
    store.setCurrencyCode(QStringLiteral("EUR"));
    store.setCurrencyCode(QStringLiteral("USD"));
    store.setCurrencyCode(std::nullopt);
    // The three changes are none to EUR, EUR to USD and USD to none. Clearing an unset code and
    // repeating EUR add nothing.
    EXPECT_EQ(currencyCode.count(), 3);

    // A value the file lost is written again by a set of the same value.
    writeFile({});
    // The store still holds false in memory although the file was emptied behind its back. The set
    // is therefore no change and sends no signal, but it must still reach the file.
    store.setDarkMode(false);
    EXPECT_EQ(fileObject().value(QStringLiteral("darkMode")), QJsonValue(false));
    EXPECT_EQ(darkMode.count(), 1);
    EXPECT_EQ(onboarding.count(), 0);
}

TEST_F(PreferencesStoreTest, ShowAmountsKeepsMoneyFormatHidingInStep)
{
    PreferencesStore &store = launch();
    QSignalSpy showAmounts(&store, &PreferencesStore::showAmountsChanged);
    QSignalSpy hidden(&MoneyFormat::instance(), &MoneyFormat::amountsHiddenChanged);

    store.setShowAmounts(false);
    EXPECT_EQ(fileObject().value(QStringLiteral("showAmounts")), QJsonValue(false));
    EXPECT_TRUE(MoneyFormat::amountsHidden());
    // Passing no locale is fine here, as the mask is the same in every locale.
    EXPECT_EQ(MoneyFormat::string(Decimal(5), QStringLiteral("USD")), QStringLiteral("••••••"));
    EXPECT_EQ(showAmounts.count(), 1);
    EXPECT_EQ(hidden.count(), 1);

    store.setShowAmounts(false);
    // A repeated set is silent on both sides: neither the store nor MoneyFormat reports a change.
    EXPECT_EQ(showAmounts.count(), 1);
    EXPECT_EQ(hidden.count(), 1);

    store.setShowAmounts(true);
    EXPECT_FALSE(MoneyFormat::amountsHidden());
    EXPECT_EQ(showAmounts.count(), 2);
    EXPECT_EQ(hidden.count(), 2);
}

TEST_F(PreferencesStoreTest, ACorruptFileGivesTheDefaultsAndIsReplacedOnlyBySettingAPreference)
{
    // Cut off in the middle of a key, so the text does not parse as a whole. Even the complete
    // darkMode entry is not picked out of it, which is why the store reports true below.
    const QByteArray corrupt = "{\"darkMode\": false, \"showAm";
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(corrupt);
    // Closing flushes the bytes to disk before the launch reads them, and frees the same QFile to
    // be opened for reading later.
    file.close();

    PreferencesStore &store = launch();
    EXPECT_TRUE(store.darkMode());
    EXPECT_TRUE(store.showAmounts());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), corrupt);
    file.close();

    store.setHasCompletedOnboarding(true);
    // Only the preference just set is in the new file; nothing of the damaged text is carried
    // over.
    EXPECT_EQ(fileObject(), QJsonObject({ { QStringLiteral("hasCompletedOnboarding"), true } }));
}

} // namespace
