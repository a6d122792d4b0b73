#include "ArmedDelete.h"

#include "Log.h"

#include <QPointer>
#include <QTimer>

namespace {

void onTimer(std::chrono::milliseconds delay, QObject *context, std::function<void()> task)
{
    // A precise timer on the monotonic clock; it goes with the context.
    QTimer::singleShot(delay, Qt::PreciseTimer, context, std::move(task));
}

} // namespace

ArmedDelete::ArmedDelete(QObject *parent, std::chrono::milliseconds delay)
    : QObject(parent)
    , m_delay(delay)
    , m_schedule(onTimer)
{ }

ArmedDelete::ArmedDelete(Schedule schedule, QObject *parent)
    : QObject(parent)
    , m_delay(disarmDelay)
    , m_schedule(std::move(schedule))
{ }

bool ArmedDelete::press()
{
    if (m_armed)
        return true;
    setArmed(true);
    m_schedule(m_delay, this, [self = QPointer<ArmedDelete>(this)] {
        if (self)
            self->setArmed(false);
    });
    return false;
}

void ArmedDelete::setArmed(bool armed)
{
    if (m_armed == armed)
        return;
    m_armed = armed;
    // What an end-to-end test waits on: the second press counts only while armed.
    qCDebug(Log::app, "Delete %s", armed ? "armed" : "disarmed");
    emit armedChanged();
}
