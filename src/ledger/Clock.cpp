/*
 * Answers with the shared fixed instant when there is one, else with the system's time, in UTC
 * either way.
 */
#include "Clock.h"

Clock Clock::system()
{
    return Clock();
}

Clock Clock::fixed(const QDateTime &instant)
{
    Clock clock;
    clock.m_fixed = std::make_shared<QDateTime>(instant.toUTC());
    return clock;
}

QDateTime Clock::now() const
{
    return m_fixed ? *m_fixed : QDateTime::currentDateTimeUtc();
}

void Clock::set(const QDateTime &instant)
{
    if (m_fixed)
        *m_fixed = instant.toUTC();
}
