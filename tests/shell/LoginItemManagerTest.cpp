/*
 * Checks how a command path is escaped for a desktop entry, and how switching login start on or
 * off shows up as an autostart file. The escaping is tested as a pure text function; the other
 * tests work on real files in a fresh temporary folder. State is held in the file, so a second
 * manager on the same path must give the same answer.
 */
#include "LoginItemManager.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct QuoteCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char *name;
    const char *argument;
    const char *expected;
};

class ExecArgument : public testing::TestWithParam<QuoteCase>
{
};

TEST_P(ExecArgument, QuotesAsDesktopEntriesRequire)
{
    EXPECT_EQ(LoginItemManager::execArgument(QString::fromUtf8(GetParam().argument)),
        QString::fromUtf8(GetParam().expected));
}

// Two escapings stack: quoting puts a backslash before a reserved character, then the entry's
// string format doubles each backslash. So $ ends up behind two backslashes, and one backslash
// becomes two, then four.
INSTANTIATE_TEST_SUITE_P(LoginItemManager, ExecArgument,
    testing::Values(QuoteCase { "plainPathStaysBare", "/usr/bin/pennyloft", "/usr/bin/pennyloft" },
        QuoteCase { "spaceIsQuoted", "/opt/My Apps/pennyloft", "\"/opt/My Apps/pennyloft\"" },
        QuoteCase { "percentIsDoubled", "/opt/100%/pennyloft", "/opt/100%%/pennyloft" },
        QuoteCase { "spaceAndPercent", "/home/a b/50%/pennyloft", "\"/home/a b/50%%/pennyloft\"" },
        QuoteCase { "dollarAndQuoteEscaped", "/x/$HOME\"q", "\"/x/\\\\$HOME\\\\\"q\"" },
        QuoteCase { "backslashBecomesFour", "/x/a\\b", "\"/x/a\\\\\\\\b\"" }),
    [](const auto &row) { return std::string(row.param.name); });

TEST(LoginItemManager, EnablingWritesTheAutostartFileAndReadsItBack)
{
    QTemporaryDir dir;
    // The autostart folder does not exist yet, so switching on has to create it too.
    const QString file = dir.filePath(QStringLiteral("autostart/com.fennic.pennyloft.desktop"));
    LoginItemManager manager(file, QStringLiteral("/home/a b/100%/pennyloft"));
    EXPECT_FALSE(manager.isEnabled());
    // The count runs on through the whole test: 1 after switching on twice, 2 after switching off
    // twice.
    QSignalSpy changed(&manager, &LoginItemManager::isEnabledChanged);

    manager.setEnabled(true);
    EXPECT_TRUE(manager.isEnabled());
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray content = written.readAll();
    EXPECT_TRUE(content.startsWith("[Desktop Entry]\n")) << content.constData();
    EXPECT_TRUE(content.contains("\nType=Application\n"));
    EXPECT_TRUE(content.contains("\nExec=\"/home/a b/100%%/pennyloft\"\n")) << content.constData();

    manager.setEnabled(true);
    EXPECT_EQ(changed.count(), 1) << "only a real change is announced";

    // A second manager over the same file sees the state at start.
    EXPECT_TRUE(LoginItemManager(file, QStringLiteral("/usr/bin/pennyloft")).isEnabled());

    manager.setEnabled(false);
    EXPECT_FALSE(manager.isEnabled());
    EXPECT_FALSE(QFile::exists(file));
    manager.setEnabled(false); // nothing to remove: silent
    EXPECT_FALSE(manager.isEnabled());
    EXPECT_EQ(changed.count(), 2);
}

TEST(LoginItemManager, AFailedWriteLeavesItOff)
{
    QTemporaryDir dir;
    // The autostart "folder" is a file, so nothing can be written below it.
    QFile blocker(dir.filePath(QStringLiteral("autostart")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    LoginItemManager manager(
        dir.filePath(QStringLiteral("autostart/x.desktop")), QStringLiteral("/usr/bin/pennyloft"));
    manager.setEnabled(true);
    EXPECT_FALSE(manager.isEnabled());
}

TEST(LoginItemManager, AnEntrySwitchedOffByTheDesktopCountsAsOff)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.desktop"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\nExec=pennyloft\nHidden=true\n");
    // Closing flushes the buffered text, so the manager below reads the full entry, Hidden line
    // included.
    file.close();
    EXPECT_FALSE(LoginItemManager(path, QStringLiteral("/usr/bin/pennyloft")).isEnabled());
}

} // namespace
