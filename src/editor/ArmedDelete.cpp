#include "ArmedDelete.h"

#include <QTimer>

ArmedDelete::ArmedDelete(QObject *parent, std::chrono::milliseconds delay)
    : QObject(parent)
    , m_delay(delay)
{ }

bool ArmedDelete::press()
{
    if (m_armed)
        return true;
    setArmed(true);
    // A precise timer on the monotonic clock; it goes with this object.
    QTimer::singleShot(m_delay, Qt::PreciseTimer, this, [this] { setArmed(false); });
    return false;
}

void ArmedDelete::setArmed(bool armed)
{
    if (m_armed == armed)
        return;
    m_armed = armed;
    emit armedChanged();
}
