/*
 * Checks how locale variables are turned into a locale name for money, time and collation, and
 * that ICU and Qt objects made from it agree. Most cases pass in a prepared environment, which
 * keeps the machine's own settings out of them. The last test reads the real process environment
 * and so depends on how the tests are started.
 */
#include "Locale.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace {

using Category = Locale::Category;

// Starts from an empty environment, not the system's. A variable given as "" is still inserted,
// which lets a case tell empty from absent.
QProcessEnvironment environment(std::initializer_list<std::pair<const char *, const char *>> variables)
{
    QProcessEnvironment env;
    for (const auto &[name, value] : variables)
        env.insert(QString::fromLatin1(name), QString::fromLatin1(value));
    return env;
}

// The variables of one case and the name expected for each category.
struct EnvironmentCase {
    const char *description;
    QProcessEnvironment env;
    const char *monetary;
    const char *time;
    const char *collation;
};

// For each category the first non-empty value wins, in the order LC_ALL, the category's own
// variable, LANG, and then "C". The code set and modifier are cut off, so "de_DE.ISO-8859-15@euro"
// gives "de_DE". With LANG=POSIX and LC_COLLATE=de_DE, money and time are "C" but collation is
// "de_DE".
TEST(Locale, EachKindOfTextFollowsItsVariableAsTheCLibraryDoes)
{
    const EnvironmentCase cases[] = {
        { "LANG alone", environment({ { "LANG", "de_DE.UTF-8" } }), "de_DE", "de_DE", "de_DE" },
        { "a category variable over LANG",
            environment({ { "LANG", "en_US.UTF-8" }, { "LC_MONETARY", "en_IN.UTF-8" },
                { "LC_TIME", "ja_JP.UTF-8" } }),
            "en_IN", "ja_JP", "en_US" },
        { "LC_ALL over everything",
            environment(
                { { "LANG", "en_US.UTF-8" }, { "LC_MONETARY", "en_IN" }, { "LC_ALL", "fr_FR.UTF-8" } }),
            "fr_FR", "fr_FR", "fr_FR" },
        { "empty variables do not count",
            environment({ { "LANG", "sv_SE.UTF-8" }, { "LC_ALL", "" }, { "LC_COLLATE", "" } }), "sv_SE",
            "sv_SE", "sv_SE" },
        { "a modifier is dropped", environment({ { "LANG", "de_DE.ISO-8859-15@euro" } }), "de_DE", "de_DE",
            "de_DE" },
        { "nothing set is the POSIX locale", environment({}), "C", "C", "C" },
        { "C with a code set is C", environment({ { "LANG", "C.UTF-8" } }), "C", "C", "C" },
        { "POSIX is C", environment({ { "LANG", "POSIX" }, { "LC_COLLATE", "de_DE" } }), "C", "C", "de_DE" },
    };
    for (const EnvironmentCase &c : cases) {
        SCOPED_TRACE(c.description);
        const Locale locale = Locale::fromEnvironment(c.env);
        EXPECT_EQ(locale.name(Category::Monetary), QLatin1String(c.monetary));
        EXPECT_EQ(locale.name(Category::Time), QLatin1String(c.time));
        EXPECT_EQ(locale.name(Category::Collation), QLatin1String(c.collation));
    }
}

TEST(Locale, GivesICUAndQtTheSameLocale)
{
    const Locale german(QStringLiteral("de_DE.UTF-8"));
    EXPECT_STREQ(german.icuLocale(Category::Monetary).getName(), "de_DE");
    EXPECT_EQ(german.qtLocale(Category::Time).name(), QStringLiteral("de_DE"));
    // Shows that the Qt locale really formats the German way, with a point between thousands and a
    // comma before the decimals.
    EXPECT_EQ(german.qtLocale(Category::Time).toString(1234.5, 'f', 1), QStringLiteral("1.234,5"));

    const Locale posix(QStringLiteral("C"));
    // ICU's name for the C locale is en_US_POSIX, so "C" has to be translated for it, while Qt has
    // a C locale of its own.
    EXPECT_STREQ(posix.icuLocale(Category::Monetary).getName(), "en_US_POSIX");
    EXPECT_EQ(posix.qtLocale(Category::Time), QLocale::c());
}

// The expected locale is built without a code set, so this also needs "en_US.UTF-8" and "en_US" to
// compare equal.
TEST(Locale, CurrentIsReadFromTheProcessEnvironment)
{
    // The test runner pins LANG=en_US.UTF-8 and clears the other variables.
    EXPECT_EQ(Locale::current(), Locale(QStringLiteral("en_US")));
}

} // namespace
