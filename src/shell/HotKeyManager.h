#pragma once

#include "HotKey.h"

#include <QAbstractNativeEventFilter>
#include <QProcessEnvironment>

#include <functional>
#include <vector>

struct xcb_connection_t;

// Runs an action whenever its shortcut is pressed, whichever window has the focus, through a key
// grab on the X root window (also with Caps Lock and Num Lock on). Where no grab is possible (a
// Wayland session, the key taken by another client) registration fails, leaves nothing behind and
// is logged; the user then binds `pennyloft --quick-add` in the desktop's settings.
class HotKeyManager final : public QAbstractNativeEventFilter
{
public:
    HotKeyManager(HotKey hotKey, std::uint32_t id, std::function<void()> onActivate);
    ~HotKeyManager() override;

    HotKeyManager(const HotKeyManager &) = delete;
    HotKeyManager &operator=(const HotKeyManager &) = delete;

    // Grabs the key; a second call while registered changes nothing. Returns whether it is registered.
    bool registerHotKey();
    void unregisterHotKey();

    bool isRegistered() const { return m_registered; }
    const HotKey &hotKey() const { return m_hotKey; }
    std::uint32_t id() const { return m_id; }

    // A Wayland session (XDG_SESSION_TYPE=wayland or WAYLAND_DISPLAY set). A grab through XWayland there
    // fires only while an X11 window has the focus, so the key is not registered at all.
    static bool isWaylandSession(
        const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    void ungrab();

    HotKey m_hotKey;
    std::uint32_t m_id;
    std::function<void()> m_onActivate;
    bool m_registered = false;
    xcb_connection_t *m_connection = nullptr;
    std::uint32_t m_root = 0;
    std::vector<std::uint8_t> m_keyCodes;
    std::vector<std::uint16_t> m_grabbedModifiers;
    std::uint32_t m_lastReleaseTime = 0;
};
