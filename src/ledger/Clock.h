#pragma once

#include <QDateTime>

#include <memory>

// Where "now" comes from: the system clock, or a fixed instant that tests move by hand.
// Copies of a fixed clock share its instant.
class Clock
{
public:
    static Clock system();
    static Clock fixed(const QDateTime &instant);

    QDateTime now() const;
    // Moves a fixed clock (and every copy of it) to the instant; a system clock ignores it.
    void set(const QDateTime &instant);

private:
    std::shared_ptr<QDateTime> m_fixed;
};
