/*
 * Checks that one instance at a time holds the claim on a directory and that later ones can pass
 * it a request over a local socket. Both sides live in one process, so the claiming instance
 * receives requests only while the test runs its event loop. Each test has its own temporary
 * directory and so cannot meet another's lock or socket.
 */
#include "SingleInstance.h"
#include "Patience.h"

#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <future>

#include <gtest/gtest.h>

// Lets QSignalSpy keep the signal's argument in a QVariant; it has to stand outside any namespace.
Q_DECLARE_METATYPE(SingleInstance::Request)

namespace {

TEST(SingleInstance, SecondClaimFailsAndHandsItsRequestOver)
{
    QTemporaryDir dir;
    SingleInstance first(dir.path());
    ASSERT_TRUE(first.claim());
    QSignalSpy requested(&first, &SingleInstance::requested);

    SingleInstance second(dir.path());
    EXPECT_FALSE(second.claim());
    // The hand-over blocks like a second process would, so it runs beside this event loop.
    auto shown
        = std::async(std::launch::async, [&] { return second.handOver(SingleInstance::Request::Show); });
    // Waiting comes before get(): get() blocks this thread, and the first instance needs its event
    // loop to take the request.
    ASSERT_TRUE(requested.wait(patientMs));
    EXPECT_TRUE(shown.get());
    auto quickAdd
        = std::async(std::launch::async, [&] { return second.handOver(SingleInstance::Request::QuickAdd); });
    ASSERT_TRUE(requested.wait(patientMs));
    EXPECT_TRUE(quickAdd.get());

    ASSERT_EQ(requested.count(), 2);
    EXPECT_EQ(requested[0][0].value<SingleInstance::Request>(), SingleInstance::Request::Show);
    EXPECT_EQ(requested[1][0].value<SingleInstance::Request>(), SingleInstance::Request::QuickAdd);
}

// A launch hands over in one attempt before anything of Qt is built; with nobody listening it says so and
// goes the usual way.
TEST(SingleInstance, HandingOverAtOnceReachesTheRunningInstanceOnly)
{
    QTemporaryDir dir;
    EXPECT_FALSE(SingleInstance::handOverAtOnce(SingleInstance::Request::Show, dir.path()));
    SingleInstance first(dir.path());
    ASSERT_TRUE(first.claim());
    QSignalSpy requested(&first, &SingleInstance::requested);
    // Runs on the first instance's own thread, so it has to succeed without an answer; the signal
    // follows once wait() runs the loop.
    EXPECT_TRUE(SingleInstance::handOverAtOnce(SingleInstance::Request::QuickAdd, dir.path()));
    ASSERT_TRUE(requested.wait(patientMs));
    EXPECT_EQ(requested[0][0].value<SingleInstance::Request>(), SingleInstance::Request::QuickAdd);
}

TEST(SingleInstance, AnyOtherWordIsIgnored)
{
    QTemporaryDir dir;
    SingleInstance first(dir.path());
    ASSERT_TRUE(first.claim());
    QSignalSpy requested(&first, &SingleInstance::requested);
    // Unknown text, a known word in the wrong case, and 200 bytes without a line end.
    for (const QByteArray &words :
        { QByteArray("open /etc/passwd\n"), QByteArray("SHOW\n"), QByteArray(200, 'x') }) {
        QLocalSocket socket;
        socket.connectToServer(dir.filePath(QStringLiteral("com.fennic.pennyloft.socket")));
        ASSERT_TRUE(socket.waitForConnected(patientMs));
        socket.write(words);
        socket.waitForBytesWritten(patientMs);
        // No signal is expected, so there is nothing to wait for except time for the bytes to be
        // read.
        QTest::qWait(100);
    }
    EXPECT_EQ(requested.count(), 0);
}

TEST(SingleInstance, TheLockFreesWhenTheFirstInstanceEnds)
{
    QTemporaryDir dir;
    {
        SingleInstance first(dir.path());
        ASSERT_TRUE(first.claim());
    }
    // Claims the same directory after the block above has destroyed its holder.
    SingleInstance next(dir.path());
    EXPECT_TRUE(next.claim());
}

} // namespace
