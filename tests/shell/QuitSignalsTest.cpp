/*
 * Raises SIGTERM, SIGINT and SIGHUP in turn at the test's own process, with a recording handler
 * standing in for whatever was installed before.
 */
#include "QuitSignals.h"
#include "Patience.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// 0 means the handler has not run, as no signal has that number.
int lastSeen = 0;

void seen(int signalNumber)
{
    lastSeen = signalNumber;
}

class QuitSignalsTest : public testing::TestWithParam<int>
{
};

// Each signal that asks a process to end reaches the event loop once, and the handler it replaced is back
// when the watch goes.
TEST_P(QuitSignalsTest, ASignalReachesTheEventLoopAndTheOldHandlerComesBack)
{
    const int number = GetParam();
    lastSeen = 0;
    struct sigaction own {
    };
    own.sa_handler = seen;
    sigemptyset(&own.sa_mask);
    struct sigaction before {
    };
    // Must come before the watch is made, so that this handler is the one it replaces; `before`
    // keeps the process's own for the last line.
    ASSERT_EQ(sigaction(number, &own, &before), 0);
    {
        QuitSignals quitSignals;
        QSignalSpy received(&quitSignals, &QuitSignals::received);
        ASSERT_EQ(std::raise(number), 0);
        ASSERT_TRUE(received.wait(patientMs));
        ASSERT_EQ(received.count(), 1);
        EXPECT_EQ(received.first().first().toInt(), number);
        EXPECT_EQ(lastSeen, 0) << "the replaced handler stays out of it";
    }
    // The block's end has destroyed the watch. Were the default action in place instead of a
    // handler, this raise would end the test process.
    ASSERT_EQ(std::raise(number), 0);
    EXPECT_EQ(lastSeen, number);
    sigaction(number, &before, nullptr);
}

INSTANTIATE_TEST_SUITE_P(QuitSignals, QuitSignalsTest, testing::Values(SIGTERM, SIGINT, SIGHUP),
    [](const testing::TestParamInfo<int> &row) { return std::string(QuitSignals::name(row.param)); });

} // namespace
