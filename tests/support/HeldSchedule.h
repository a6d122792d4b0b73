#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <map>

// Timers on a clock that moves only when told: what is scheduled runs when the held time reaches it, in
// order. Its schedule() fits ArmedDelete::Schedule.
class HeldSchedule
{
public:
    using Task = std::function<void()>;

    std::function<void(std::chrono::milliseconds, QObject *, Task)> schedule()
    {
        return [this](std::chrono::milliseconds delay, QObject *, Task task) {
            m_due.emplace(m_now + delay, std::move(task));
        };
    }

    void advanceTo(std::chrono::milliseconds instant)
    {
        while (!m_due.empty() && m_due.begin()->first <= instant) {
            auto next = m_due.extract(m_due.begin());
            m_now = next.key();
            next.mapped()();
        }
        m_now = instant;
    }

private:
    std::chrono::milliseconds m_now { 0 };
    std::multimap<std::chrono::milliseconds, Task> m_due;
};
