/*
 * Stores the clock's reading at a hide and compares a later click with it.
 */
#include "ClickGuard.h"

namespace {
constexpr qint64 guardMilliseconds = 250;
}

ClickGuard::ClickGuard(Clock clock)
    : m_clock(std::move(clock))
{
    if (!m_clock) {
        // The timer starts once, when this function is made, so readings share one origin.
        m_clock = [timer = [] {
            QElapsedTimer t;
            t.start();
            return t;
        }()] { return timer.elapsed(); };
    }
}

void ClickGuard::recordHide()
{
    m_lastHide = m_clock();
}

bool ClickGuard::allowsClick() const
{
    // Strictly greater: a click at exactly 250 ms is still ignored.
    return !m_lastHide || m_clock() - *m_lastHide > guardMilliseconds;
}
