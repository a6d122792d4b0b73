#include "ArmedDelete.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace std::chrono_literals;

TEST(ArmedDelete, DisarmsThreeSecondsAfterArming)
{
    EXPECT_EQ(ArmedDelete::disarmDelay, 3s);
}

TEST(ArmedDelete, TheFirstPressArmsAndASecondPressWhileArmedConfirms)
{
    ArmedDelete control(nullptr, 200ms);
    QSignalSpy changes(&control, &ArmedDelete::armedChanged);
    EXPECT_FALSE(control.press());
    EXPECT_TRUE(control.armed());
    EXPECT_TRUE(control.press());
    // Confirming does not disarm: the screen is leaving.
    EXPECT_TRUE(control.armed());
    EXPECT_EQ(changes.size(), 1);
}

TEST(ArmedDelete, DisarmsItselfAndThenArmsAfresh)
{
    ArmedDelete control(nullptr, 50ms);
    control.press();
    QSignalSpy changes(&control, &ArmedDelete::armedChanged);
    ASSERT_TRUE(changes.wait(2000));
    EXPECT_FALSE(control.armed());
    EXPECT_FALSE(control.press()) << "a press after the disarm arms again rather than confirming";
    EXPECT_TRUE(control.armed());
}

// A clock that moves only when told: each arming's disarm runs when the held time reaches it.
class HeldClock
{
public:
    ArmedDelete::Schedule schedule()
    {
        return [this](std::chrono::milliseconds delay, QObject *, std::function<void()> task) {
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
    std::multimap<std::chrono::milliseconds, std::function<void()>> m_due;
};

TEST(ArmedDelete, EachArmingKeepsItsOwnTimerSoAConfirmationNeverExtendsTheWait)
{
    HeldClock clock;
    ArmedDelete control(clock.schedule());
    EXPECT_FALSE(control.press()); // 0 s: armed
    clock.advanceTo(1s);
    EXPECT_TRUE(control.press()); // 1 s: confirmed
    control.disarm();
    clock.advanceTo(2s);
    EXPECT_FALSE(control.press()); // 2 s: armed again
    clock.advanceTo(2999ms);
    EXPECT_TRUE(control.armed());
    clock.advanceTo(3s);
    EXPECT_FALSE(control.armed()) << "the first arming's timer ends at 3 s and disarms";
    clock.advanceTo(5s);
    EXPECT_FALSE(control.armed());
}

TEST(ArmedDelete, ASecondPressWithinThreeSecondsConfirmsAndOneAfterArmsAgain)
{
    HeldClock clock;
    ArmedDelete control(clock.schedule());
    control.press();
    clock.advanceTo(2999ms);
    EXPECT_TRUE(control.press());
    control.disarm();
    control.press();
    clock.advanceTo(6s);
    EXPECT_FALSE(control.press()) << "past the 3 s the press arms, it does not confirm";
    EXPECT_TRUE(control.armed());
}

} // namespace
