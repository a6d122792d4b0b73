#pragma once

#include <QString>

#include <cstdint>

// One system-wide shortcut: an X keysym and an X modifier mask.
struct HotKey {
    std::uint32_t keySym = 0;
    std::uint16_t modifiers = 0;
    QString label;

    // Shift+Alt+E, the quick-add shortcut.
    static HotKey quickAdd();
    // What the desktop's own shortcut runs where the quick-add key cannot be registered.
    static QString quickAddCommand();
    // Shown in place of the key where it cannot be registered (a Wayland session, or the grab failed).
    static QString desktopShortcutAdvice();
};
