#pragma once

#include <QObject>

#include <chrono>
#include <functional>

// A delete that asks twice: the first press arms it, a second press while armed confirms, and it disarms
// itself a while after arming. Every arming starts its own disarm timer and none is ever cancelled, so a
// confirmation never extends the wait.
class ArmedDelete : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool armed READ armed NOTIFY armedChanged)

public:
    static constexpr std::chrono::milliseconds disarmDelay { 3000 };
    // Runs `task` once `delay` has passed, unless `context` is gone by then. Tests hold the clock by keeping
    // the tasks and running them when they choose.
    using Schedule
        = std::function<void(std::chrono::milliseconds delay, QObject *context, std::function<void()> task)>;

    explicit ArmedDelete(QObject *parent = nullptr, std::chrono::milliseconds delay = disarmDelay);
    ArmedDelete(Schedule schedule, QObject *parent = nullptr);

    bool armed() const { return m_armed; }
    // True when this press confirms the delete; otherwise it arms.
    bool press();
    void disarm() { setArmed(false); }

signals:
    void armedChanged();

private:
    void setArmed(bool armed);

    std::chrono::milliseconds m_delay;
    Schedule m_schedule;
    bool m_armed = false;
};
