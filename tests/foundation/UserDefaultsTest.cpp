/*
 * Tests UserDefaults, a key-value store kept in one JSON file, by changing it through one object
 * and checking the result in the file or through a second object on the same path. The tests cover
 * lenient reading, damaged or blocked files and two objects sharing a file. Changes reach the file
 * at once, with no separate save call, and a failed write is not reported to the caller.
 */
#include "UserDefaults.h"
#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class UserDefaultsTest : public ::testing::Test
{
protected:
    QString path() const
    {
        // Only the temporary folder exists at first. The two folders below it do not, so the first
        // write of a UserDefaults has to create them.
        return m_dir.filePath(QStringLiteral("config/com.fennic.pennyloft/preferences.json"));
    }

    void writeFile(const QByteArray &content) const
    {
        // QFile does not create missing folders, so opening the file would fail without this.
        QDir().mkpath(QFileInfo(path()).absolutePath());
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QByteArray fileContent() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QJsonObject fileObject() const { return QJsonDocument::fromJson(fileContent()).object(); }

private:
    QTemporaryDir m_dir;
};

TEST_F(UserDefaultsTest, KeepsValueTypesAcrossInstances)
{
    {
        // The inner scope destroys this object first, so the one opened below can know the values
        // only from the file.
        UserDefaults defaults(path());
        defaults.setBool(QStringLiteral("flag"), false);
        // The text "false" sits next to the Boolean false to show that the two stay different
        // types after a reload.
        defaults.setString(QStringLiteral("text"), QStringLiteral("false"));
        defaults.setValue(QStringLiteral("number"), 2);
    }
    const UserDefaults reopened(path());
    EXPECT_EQ(reopened.value(QStringLiteral("flag")), QJsonValue(false));
    EXPECT_EQ(reopened.value(QStringLiteral("text")), QJsonValue(QStringLiteral("false")));
    EXPECT_EQ(reopened.value(QStringLiteral("number")), QJsonValue(2));
    // A missing key is undefined, which in Qt differs from a stored JSON null.
    EXPECT_TRUE(reopened.value(QStringLiteral("absent")).isUndefined());
    EXPECT_EQ(fileObject().value(QStringLiteral("flag")), QJsonValue(false));
}

TEST_F(UserDefaultsTest, RemovesAKey)
{
    UserDefaults defaults(path());
    defaults.setString(QStringLiteral("currencyCode"), QStringLiteral("EUR"));
    defaults.remove(QStringLiteral("currencyCode"));
    EXPECT_FALSE(defaults.contains(QStringLiteral("currencyCode")));
    EXPECT_FALSE(fileObject().contains(QStringLiteral("currencyCode")));
    defaults.remove(QStringLiteral("neverSet"));
    // A new object reads the file afresh, so the key is gone from disk and not only from memory.
    EXPECT_FALSE(UserDefaults(path()).contains(QStringLiteral("currencyCode")));
}

TEST_F(UserDefaultsTest, ReadsBooleansAndTextsLeniently)
{
    writeFile(R"({"true": true, "false": false, "one": 1, "zero": 0, "yes": "YES", "trueText": "true",
                  "no": "no", "twoText": "2", "zeroText": "0", "empty": "", "null": null, "list": [true],
                  "version": "1.4.0", "decimal": 1.5})");
    const UserDefaults defaults(path());
    // Numbers count as true unless zero. Texts such as "YES", "true" and "2" are true, while "no",
    // "0" and the empty text are false. Null, a list and a missing key are false as well.
    const std::pair<const char *, bool> booleans[] = {
        { "true", true },
        { "false", false },
        { "one", true },
        { "zero", false },
        { "yes", true },
        { "trueText", true },
        { "no", false },
        { "twoText", true },
        { "zeroText", false },
        { "empty", false },
        { "null", false },
        { "list", false },
        { "absent", false },
    };
    for (const auto &[key, expected] : booleans)
        EXPECT_EQ(defaults.boolValue(QString::fromLatin1(key)), expected) << key;

    // A number is given as its text, so 1.5 reads as "1.5", and an empty text is a value. A
    // Boolean, null, a list or a missing key gives none.
    const std::pair<const char *, std::optional<QString>> texts[] = {
        { "version", QStringLiteral("1.4.0") },
        { "empty", QString() },
        { "one", QStringLiteral("1") },
        { "decimal", QStringLiteral("1.5") },
        { "true", std::nullopt },
        { "null", std::nullopt },
        { "list", std::nullopt },
        { "absent", std::nullopt },
    };
    for (const auto &[key, expected] : texts)
        EXPECT_EQ(defaults.stringValue(QString::fromLatin1(key)), expected) << key;
}

TEST_F(UserDefaultsTest, ACorruptFileReadsAsEmptyAndIsKeptBesideTheFirstWrite)
{
    // The rows share one folder and depend on their order: each leaves its kept copy behind, so
    // the next needs a new number. [true] is valid JSON but no object, and so counts as damaged
    // too.
    const std::pair<QByteArray, const char *> cases[] = {
        { QByteArray("{\"darkMode\": fal"), ".unreadable" },
        { QByteArray("[true]"), ".unreadable-2" },
        { QByteArray("\xff\xfe"), ".unreadable-3" },
    };
    for (const auto &[corrupt, keptSuffix] : cases) {
        SCOPED_TRACE(corrupt.toStdString());
        writeFile(corrupt);
        UserDefaults defaults(path());
        EXPECT_FALSE(defaults.contains(QStringLiteral("darkMode")));
        EXPECT_FALSE(defaults.boolValue(QStringLiteral("darkMode")));
        // Opening and reading must leave the damaged bytes alone; only the first write moves them
        // aside.
        EXPECT_EQ(fileContent(), corrupt);

        defaults.setBool(QStringLiteral("showAmounts"), false);
        EXPECT_EQ(fileObject(), QJsonObject({ { QStringLiteral("showAmounts"), false } }));
        // What the damaged file held is still there for the user to mend, and a second change keeps it.
        QFile kept(path() + QLatin1String(keptSuffix));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), corrupt);
        defaults.remove(QStringLiteral("showAmounts"));
        EXPECT_TRUE(kept.exists());
        // In the first round this is the name .unreadable-2, which a second copy would have taken.
        // By then the file is valid again, so there is nothing more to keep.
        EXPECT_FALSE(QFileInfo::exists(path() + QLatin1String(keptSuffix) + QLatin1String("-2")));
    }
}

TEST_F(UserDefaultsTest, AnUnreadableFileGivesEmptyDefaultsAndWritesFailQuietly)
{
    // A folder where the file should be: neither readable nor replaceable, even for root.
    ASSERT_TRUE(QDir().mkpath(path()));
    UserDefaults defaults(path());
    EXPECT_FALSE(defaults.contains(QStringLiteral("darkMode")));
    defaults.setBool(QStringLiteral("darkMode"), false);
    // The value holds in memory for this object although it could not be written.
    EXPECT_EQ(defaults.value(QStringLiteral("darkMode")), QJsonValue(false));
    EXPECT_TRUE(QFileInfo(path()).isDir());
}

TEST_F(UserDefaultsTest, TwoStoresOverOneFileKeepEachOthersKeys)
{
    // Both objects are opened before either writes, so neither has seen the other's keys. Each
    // write must therefore start from what the file holds now; writing out only its own view would
    // drop darkMode at the second set.
    UserDefaults preferences(path());
    UserDefaults updates(path());
    preferences.setBool(QStringLiteral("darkMode"), false);
    updates.setBool(QStringLiteral("automaticallyChecksForUpdates"), true);
    preferences.setBool(QStringLiteral("showAmounts"), false);
    EXPECT_EQ(fileObject(),
        QJsonObject({ { QStringLiteral("darkMode"), false },
            { QStringLiteral("automaticallyChecksForUpdates"), true },
            { QStringLiteral("showAmounts"), false } }));
    // Only the file, no temporary file left beside it.
    EXPECT_EQ(QDir(QFileInfo(path()).absolutePath()).entryList(QDir::Files | QDir::Hidden),
        QStringList { QStringLiteral("preferences.json") });
}

TEST(UserDefaults, StandardFileLivesInTheConfigHomeUnderTheBundleID)
{
    // Switches QStandardPaths to its test locations for the whole process, so standard() does not
    // touch the user's own settings. It has to come before the first use of the standard path.
    QStandardPaths::setTestModeEnabled(true);
    EXPECT_TRUE(
        UserDefaults::standardPath().endsWith(QStringLiteral("/com.fennic.pennyloft/preferences.json")));
    // Compares addresses: repeated calls must return the same object.
    EXPECT_EQ(&UserDefaults::standard(), &UserDefaults::standard());
}

} // namespace
