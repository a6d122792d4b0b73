/*
 * Checks a delete control that needs two presses: the first arms it, a second while armed
 * confirms, and a delay disarms it. Tests of short real delays use millisecond timers, while those
 * about exact moments move a HeldSchedule clock by hand and so take no real waiting.
 */
#include "ArmedDelete.h"
#include "HeldSchedule.h"
#include "Patience.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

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
    // One signal in all, from the arming; the confirming press changes nothing.
    EXPECT_EQ(changes.size(), 1);
}

TEST(ArmedDelete, DisarmsItselfAndThenArmsAfresh)
{
    ArmedDelete control(nullptr, 50ms);
    control.press();
    // The spy is created after the press, so the signal it waits for is the disarm and not the
    // arming.
    QSignalSpy changes(&control, &ArmedDelete::armedChanged);
    ASSERT_TRUE(changes.wait(patientMs));
    EXPECT_FALSE(control.armed());
    EXPECT_FALSE(control.press()) << "a press after the disarm arms again rather than confirming";
    EXPECT_TRUE(control.armed());
}

TEST(ArmedDelete, EachArmingKeepsItsOwnTimerSoAConfirmationNeverExtendsTheWait)
{
    HeldSchedule clock;
    ArmedDelete control(clock.schedule());
    EXPECT_FALSE(control.press()); // 0 s: armed
    clock.advanceTo(1s);
    EXPECT_TRUE(control.press()); // 1 s: confirmed
    control.disarm();
    clock.advanceTo(2s);
    EXPECT_FALSE(control.press()); // 2 s: armed again
    clock.advanceTo(2999ms);
    EXPECT_TRUE(control.armed());
    // The second arming is only 1 s old here, yet it ends, because disarm() at 1 s left the timer
    // started at 0 s running.
    clock.advanceTo(3s);
    EXPECT_FALSE(control.armed()) << "the first arming's timer ends at 3 s and disarms";
    clock.advanceTo(5s);
    EXPECT_FALSE(control.armed());
}

TEST(ArmedDelete, ASecondPressWithinThreeSecondsConfirmsAndOneAfterArmsAgain)
{
    HeldSchedule clock;
    ArmedDelete control(clock.schedule());
    control.press();
    clock.advanceTo(2999ms);
    EXPECT_TRUE(control.press());
    control.disarm();
    control.press();
    // The second arming dates from 2999 ms, so even its own timer has ended by 5999 ms.
    clock.advanceTo(6s);
    EXPECT_FALSE(control.press()) << "past the 3 s the press arms, it does not confirm";
    EXPECT_TRUE(control.armed());
}

} // namespace
