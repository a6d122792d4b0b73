/*
 * Checks a delete control that takes two presses: press() returns false when it arms and true when
 * it confirms, and a timer disarms it. Short delays replace the real three seconds.
 */
#include "ArmedDelete.h"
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
    // Two presses, one change: confirming emits nothing.
    EXPECT_EQ(changes.size(), 1);
}

TEST(ArmedDelete, DisarmsItselfAndThenArmsAfresh)
{
    ArmedDelete control(nullptr, 50ms);
    control.press();
    // Created after the press, so the first change it sees is the disarming.
    QSignalSpy changes(&control, &ArmedDelete::armedChanged);
    ASSERT_TRUE(changes.wait(patientMs));
    EXPECT_FALSE(control.armed());
    EXPECT_FALSE(control.press()) << "a press after the disarm arms again rather than confirming";
    EXPECT_TRUE(control.armed());
}

} // namespace
