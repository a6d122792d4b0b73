/*
 * Tests HotKeyManager against a running X server: that the shortcut is taken, runs its action once
 * per press and is given back. OtherClient tries the same grab over a connection of its own, since
 * X refuses a combination another client holds, and xdotool supplies the key presses. Telling a
 * Wayland session is tested apart, on made-up environments, and needs no display.
 */
#include "HotKeyManager.h"
#include "Patience.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>

namespace {

// A second X client, to see from outside whether the shortcut is held.
class OtherClient
{
public:
    OtherClient()
        : m_connection(xcb_connect(nullptr, nullptr))
    { }
    ~OtherClient() { xcb_disconnect(m_connection); }

    // Takes the shortcut with `modifiers` and keeps it; false when someone else holds it.
    bool grab(const HotKey &hotKey, std::uint16_t modifiers)
    {
        // The checked request makes the server's refusal come back here as an error, and null
        // means the grab was granted. The error is heap memory that the caller frees; freeing null
        // does nothing.
        xcb_generic_error_t *error = xcb_request_check(m_connection,
            xcb_grab_key_checked(m_connection, 1, root(), modifiers, keyCode(hotKey), XCB_GRAB_MODE_ASYNC,
                XCB_GRAB_MODE_ASYNC));
        std::free(error);
        return !error;
    }

    // Gives the shortcut back, and returns once the server has done so: another client may take it then.
    void release(const HotKey &hotKey, std::uint16_t modifiers)
    {
        std::free(xcb_request_check(
            m_connection, xcb_ungrab_key_checked(m_connection, keyCode(hotKey), root(), modifiers)));
    }

    // Probes by really taking the shortcut for a moment, with its plain modifiers only, so a grab
    // held just with Caps Lock goes unnoticed. Without the release, the probe itself would block a
    // later registerHotKey().
    bool canGrab(const HotKey &hotKey)
    {
        if (!grab(hotKey, hotKey.modifiers))
            return false;
        release(hotKey, hotKey.modifiers);
        return true;
    }

private:
    xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root; }

    xcb_keycode_t keyCode(const HotKey &hotKey) const
    {
        // Which keycode carries a symbol depends on the keyboard mapping, so it is looked up on
        // each call. Both the table and the list of codes belong to the caller.
        xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(m_connection);
        xcb_keycode_t *codes = xcb_key_symbols_get_keycode(symbols, hotKey.keySym);
        const xcb_keycode_t code = codes ? codes[0] : 0;
        std::free(codes);
        xcb_key_symbols_free(symbols);
        return code;
    }

    xcb_connection_t *m_connection;
};

void press(const char *keys)
{
    // Returns once xdotool has exited, but the key event still has to reach the manager through
    // the event loop, so callers wait for the count.
    QProcess::execute(QStringLiteral("xdotool"), { QStringLiteral("key"), QString::fromUtf8(keys) });
}

struct SessionCase {
    const char *label;
    QStringList variables;
    bool wayland;
};

TEST(HotKeyManagerSession, AWaylandSessionIsToldByEitherVariable)
{
    const SessionCase cases[] = {
        { "an X11 session", { QStringLiteral("XDG_SESSION_TYPE=x11"), QStringLiteral("DISPLAY=:0") }, false },
        { "no session type", {}, false },
        { "the session type", { QStringLiteral("XDG_SESSION_TYPE=wayland"), QStringLiteral("DISPLAY=:0") },
            true },
        { "a Wayland display", { QStringLiteral("WAYLAND_DISPLAY=wayland-0"), QStringLiteral("DISPLAY=:0") },
            true },
        { "an empty Wayland display",
            { QStringLiteral("WAYLAND_DISPLAY="), QStringLiteral("XDG_SESSION_TYPE=tty") }, false },
    };
    for (const SessionCase &row : cases) {
        SCOPED_TRACE(row.label);
        // Starts empty, so the session the tests run in has no say in the result.
        QProcessEnvironment environment;
        // Splits at the first '=' only: "WAYLAND_DISPLAY=" gives a variable that is set but empty,
        // which must not count as Wayland.
        for (const QString &variable : row.variables)
            environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
        EXPECT_EQ(HotKeyManager::isWaylandSession(environment), row.wayland);
    }
}

class HotKeyManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X display";
    }
};

TEST_F(HotKeyManagerTest, RegistersOnceRunsOnPressAndReleasesTheKey)
{
    int presses = 0;
    // Outlives the inner block, so it can still try the shortcut after the manager's destructor
    // has run.
    OtherClient other;
    {
        HotKeyManager manager(HotKey::quickAdd(), 2, [&] { ++presses; });
        ASSERT_TRUE(manager.registerHotKey());
        EXPECT_TRUE(manager.registerHotKey());
        EXPECT_TRUE(manager.isRegistered());
        EXPECT_FALSE(other.canGrab(HotKey::quickAdd())) << "the shortcut is held";

        press("shift+alt+e");
        EXPECT_TRUE(QTest::qWaitFor([&] { return presses == 1; }, patientMs));
        press("alt+e"); // another shortcut is none of ours
        // Had Alt+E counted, this press would bring the total to 3, not 2.
        press("shift+alt+e");
        EXPECT_TRUE(QTest::qWaitFor([&] { return presses == 2; }, patientMs));
        // Gives a surplus event time to arrive; qWaitFor returns as soon as the count is right and
        // would miss it.
        QTest::qWait(200);
        EXPECT_EQ(presses, 2) << "one press, one action";

        manager.unregisterHotKey();
        manager.unregisterHotKey();
        EXPECT_FALSE(manager.isRegistered());
        EXPECT_TRUE(other.canGrab(HotKey::quickAdd()));
        // Registered once more so that the destructor has a grab to release.
        ASSERT_TRUE(manager.registerHotKey());
    }
    // Releasing the manager lets the shortcut go.
    EXPECT_TRUE(other.canGrab(HotKey::quickAdd()));
}

// XWayland would take the grab, yet the key would fire only while an X11 window has the focus.
TEST_F(HotKeyManagerTest, InAWaylandSessionTheKeyIsNotRegisteredThoughTheGrabWouldSucceed)
{
    const QByteArray before = qgetenv("WAYLAND_DISPLAY");
    qputenv("WAYLAND_DISPLAY", "wayland-0");
    HotKeyManager manager(HotKey::quickAdd(), 2, [] {});
    const bool registered = manager.registerHotKey();
    // The variable belongs to the whole process, so it is put back before any check. A null value
    // means it was unset, which differs from set but empty.
    if (before.isNull())
        qunsetenv("WAYLAND_DISPLAY");
    else
        qputenv("WAYLAND_DISPLAY", before);
    EXPECT_FALSE(registered);
    EXPECT_FALSE(manager.isRegistered());
    EXPECT_TRUE(OtherClient().canGrab(HotKey::quickAdd())) << "nothing was grabbed";
    // The same manager succeeds now, so the session is looked at on each call and not remembered
    // from construction.
    EXPECT_TRUE(manager.registerHotKey()) << "in an X11 session it is taken";
}

TEST_F(HotKeyManagerTest, AShortcutHeldElsewhereFailsAndLeavesNothingBehind)
{
    const HotKey hotKey = HotKey::quickAdd();
    // Another program holds the shortcut with Caps Lock on: our plain grab succeeds first, then fails.
    OtherClient other;
    // X treats each modifier mask as a grab of its own, so this leaves the plain combination free.
    ASSERT_TRUE(other.grab(hotKey, hotKey.modifiers | XCB_MOD_MASK_LOCK));
    int presses = 0;
    HotKeyManager manager(hotKey, 2, [&] { ++presses; });
    EXPECT_FALSE(manager.registerHotKey());
    EXPECT_FALSE(manager.isRegistered());
    OtherClient third;
    EXPECT_TRUE(third.canGrab(hotKey)) << "the partial grab was given back";

    // The mask must be the one grabbed; ungrabbing the plain combination would leave this one
    // held.
    other.release(hotKey, hotKey.modifiers | XCB_MOD_MASK_LOCK);
    EXPECT_TRUE(manager.registerHotKey()) << "free again, it can be taken";
}

} // namespace
