#pragma once

#include <QObject>

#include <chrono>

// A delete that asks twice: the first press arms it, a second press while armed confirms, and it disarms
// itself a while after arming. Every arming starts its own disarm timer and none is ever cancelled, so a
// confirmation never extends the wait.
class ArmedDelete : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool armed READ armed NOTIFY armedChanged)

public:
    static constexpr std::chrono::milliseconds disarmDelay { 3000 };

    explicit ArmedDelete(QObject *parent = nullptr, std::chrono::milliseconds delay = disarmDelay);

    bool armed() const { return m_armed; }
    // True when this press confirms the delete; otherwise it arms.
    bool press();
    void disarm() { setArmed(false); }

signals:
    void armedChanged();

private:
    void setArmed(bool armed);

    std::chrono::milliseconds m_delay;
    bool m_armed = false;
};
