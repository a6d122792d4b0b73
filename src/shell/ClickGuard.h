#pragma once

#include <QElapsedTimer>

#include <functional>
#include <optional>

// Ignores a tray click that arrives right after the panel hid itself: the click that took focus
// away from the panel would otherwise reopen it at once. Monotonic, so clock changes cannot fool it.
class ClickGuard
{
public:
    using Clock = std::function<qint64()>; // milliseconds, monotonic

    explicit ClickGuard(Clock clock = {});

    void recordHide();
    // True when more than 250 ms have passed since the last recorded hide (or there was none).
    bool allowsClick() const;

private:
    Clock m_clock;
    std::optional<qint64> m_lastHide;
};
