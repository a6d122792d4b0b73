/*
 * Carries termination signals into the Qt event loop through a pipe. The constructor opens the
 * pipe, publishes its writing end and only then installs the handlers; a signal writes one byte,
 * the notifier wakes the loop, and readPending emits received for each byte it reads.
 */
#include "QuitSignals.h"

#include "Log.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> handled { SIGTERM, SIGINT, SIGHUP };

// The pipe's writing end, for the handler.
volatile sig_atomic_t writeEnd = -1;

void onSignal(int signalNumber)
{
    // write may change errno, which the interrupted code may be about to read.
    const int savedErrno = errno;
    const char byte = char(signalNumber);
    // A full pipe already holds a request to quit.
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
    errno = savedErrno;
}

} // namespace

QuitSignals::QuitSignals(QObject *parent)
    : QObject(parent)
{
    // Non-blocking at both ends: the handler must not stall on a full pipe, and readPending's loop
    // ends when read fails on an empty one.
    if (::pipe2(m_pipe.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
        qCWarning(Log::app(), "Can't watch for the signals to quit: %s", std::strerror(errno));
        return;
    }
    writeEnd = m_pipe[1];
    m_notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::readPending);

    struct sigaction action {
    };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND: the second signal of a kind takes the default way.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (std::size_t i = 0; i < handled.size(); ++i)
        ::sigaction(handled[i], &action, &m_replaced[i]);
}

QuitSignals::~QuitSignals()
{
    // Still -1 when pipe2 failed, and then no handler was installed.
    if (m_pipe[1] < 0)
        return;
    // The old handlers return before the pipe closes, so that no signal writes to a closed
    // descriptor.
    for (std::size_t i = 0; i < handled.size(); ++i)
        ::sigaction(handled[i], &m_replaced[i], nullptr);
    writeEnd = -1;
    ::close(m_pipe[0]);
    ::close(m_pipe[1]);
}

const char *QuitSignals::name(int signalNumber)
{
    switch (signalNumber) {
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    case SIGHUP:
        return "SIGHUP";
    }
    return "a signal";
}

void QuitSignals::readPending()
{
    char bytes[16];
    ssize_t count = 0;
    while ((count = ::read(m_pipe[0], bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < count; ++i) {
            qCInfo(Log::app(), "%s received: quitting", name(bytes[i]));
            emit received(bytes[i]);
        }
    }
}
