/*
 * Turns one keyboard shortcut into a callback by grabbing it on the X root window and filtering
 * the raw X events that Qt receives. Registration looks up the key codes for the keysym, grabs
 * each with the lock-key combinations and installs the event filter only once all grabs hold; a
 * failure takes back those already made. The key codes and root window found there are used again
 * by the filter and for ungrabbing, so they stay until the shortcut is unregistered.
 */
#include "HotKeyManager.h"

#include "Log.h"

#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>

namespace {

// The grab must also hold with Caps Lock (Lock) and Num Lock (Mod2) on.
constexpr std::uint16_t ignoredModifierSets[]
    = { 0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2 };
// Lock and Mod2 are left out, so they drop out of an event's state before the comparison:
// Shift+Alt with Caps Lock arrives as 1 + 8 + 2 = 11 and masks to 9, which is Shift+Alt. Control
// and Mod4 stay in, so adding either makes it a different shortcut.
constexpr std::uint16_t relevantModifiers
    = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

} // namespace

HotKey HotKey::quickAdd()
{
    return { 0x0065 /* XK_e */, XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_1, QStringLiteral("Shift+Alt+E") };
}

HotKeyManager::HotKeyManager(HotKey hotKey, std::uint32_t id, std::function<void()> onActivate)
    : m_hotKey(std::move(hotKey))
    , m_id(id)
    , m_onActivate(std::move(onActivate))
{ }

HotKeyManager::~HotKeyManager()
{
    unregisterHotKey();
}

bool HotKeyManager::registerHotKey()
{
    if (m_registered)
        return true;
    if (isWaylandSession()) {
        qCWarning(Log::app(), "Quick-add shortcut %s not registered: a Wayland session",
            qUtf8Printable(m_hotKey.label));
        return false;
    }
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || QGuiApplication::platformName() != QLatin1String("xcb") || !x11->connection()) {
        qCWarning(Log::app(), "Quick-add shortcut %s not registered: no X11 display",
            qUtf8Printable(m_hotKey.label));
        return false;
    }
    m_connection = x11->connection();
    const xcb_setup_t *setup = xcb_get_setup(m_connection);
    m_root = xcb_setup_roots_iterator(setup).data->root;

    xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(m_connection);
    xcb_keycode_t *codes = symbols ? xcb_key_symbols_get_keycode(symbols, m_hotKey.keySym) : nullptr;
    // The list ends with XCB_NO_SYMBOL and can hold several codes, since a layout may put one
    // keysym on more than one key.
    for (xcb_keycode_t *code = codes; code && *code != XCB_NO_SYMBOL; ++code)
        m_keyCodes.push_back(*code);
    std::free(codes);
    if (symbols)
        xcb_key_symbols_free(symbols);

    bool grabbed = !m_keyCodes.empty();
    for (std::uint8_t keyCode : m_keyCodes) {
        for (std::uint16_t extra : ignoredModifierSets) {
            if (!grabbed)
                break;
            const std::uint16_t modifiers = m_hotKey.modifiers | extra;
            xcb_void_cookie_t cookie = xcb_grab_key_checked(
                m_connection, 1, m_root, modifiers, keyCode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
            // Waiting for the outcome of each grab brings a refusal back here, instead of as an
            // error in the event loop later.
            if (xcb_generic_error_t *error = xcb_request_check(m_connection, cookie)) {
                std::free(error);
                grabbed = false;
            } else {
                m_grabbedModifiers.push_back(modifiers);
            }
        }
    }
    if (!grabbed) {
        qCWarning(Log::app(), "Quick-add shortcut %s not registered: another program holds it",
            qUtf8Printable(m_hotKey.label));
        // Called directly because unregisterHotKey() returns at once while m_registered is false;
        // clearing the lists also lets a later attempt start afresh.
        ungrab();
        return false;
    }
    QCoreApplication::instance()->installNativeEventFilter(this);
    m_registered = true;
    return true;
}

bool HotKeyManager::isWaylandSession(const QProcessEnvironment &environment)
{
    return environment.value(QStringLiteral("XDG_SESSION_TYPE")) == u"wayland"
        || !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
}

QString HotKey::quickAddCommand()
{
    return QStringLiteral("pennyloft --quick-add");
}

QString HotKey::desktopShortcutAdvice()
{
    return QStringLiteral("Set a shortcut in your desktop's keyboard settings that runs: ")
        + quickAddCommand();
}

void HotKeyManager::unregisterHotKey()
{
    if (!m_registered)
        return;
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    ungrab();
    m_registered = false;
}

void HotKeyManager::ungrab()
{
    if (m_connection) {
        for (std::uint8_t keyCode : m_keyCodes) {
            // The masks are not stored per key code: two codes leave eight entries, and each code
            // is released with all eight. Releasing a combination that is not held has no effect
            // in X.
            for (std::uint16_t modifiers : m_grabbedModifiers)
                xcb_ungrab_key(m_connection, keyCode, m_root, modifiers);
        }
        // xcb buffers requests, so without this the key could stay taken for a while.
        xcb_flush(m_connection);
    }
    m_keyCodes.clear();
    m_grabbedModifiers.clear();
    m_connection = nullptr;
}

bool HotKeyManager::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t" || !m_registered)
        return false;
    auto *event = static_cast<xcb_generic_event_t *>(message);
    // The top bit marks an event made with SendEvent and is no part of the type.
    const std::uint8_t type = event->response_type & ~0x80;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    auto *key = reinterpret_cast<xcb_key_press_event_t *>(event);
    const bool ours = key->event == m_root && (key->state & relevantModifiers) == m_hotKey.modifiers
        && std::find(m_keyCodes.cbegin(), m_keyCodes.cend(), key->detail) != m_keyCodes.cend();
    if (!ours)
        return false;
    if (type == XCB_KEY_RELEASE) {
        // Kept for the press that may follow with the same time; zero means no release was seen
        // yet.
        m_lastReleaseTime = key->time;
        return true;
    }
    // X repeats a held key as release/press pairs with one time stamp: only a fresh press counts.
    const bool repeat = m_lastReleaseTime != 0 && key->time == m_lastReleaseTime;
    if (!repeat && m_onActivate)
        m_onActivate();
    return true;
}
