#pragma once

#include <QObject>

#include <array>

#include <signal.h>

class QSocketNotifier;

// The signals that ask a process to end (the session's SIGTERM at logout, Ctrl+C, a closed terminal) reach
// the event loop as `received`, so the application can quit as it does from its menu. The handler only
// writes the signal's number into a pipe: nothing else is safe inside one. One at a time; the handlers it
// replaced come back when it goes. A second signal of the same kind ends the process at once, for a quit
// that hangs.
class QuitSignals : public QObject
{
    Q_OBJECT

public:
    explicit QuitSignals(QObject *parent = nullptr);
    ~QuitSignals() override;

    QuitSignals(const QuitSignals &) = delete;
    QuitSignals &operator=(const QuitSignals &) = delete;

    // "SIGTERM", "SIGINT" or "SIGHUP".
    static const char *name(int signalNumber);

signals:
    void received(int signalNumber);

private:
    void readPending();

    std::array<int, 2> m_pipe { -1, -1 };
    QSocketNotifier *m_notifier = nullptr;
    std::array<struct sigaction, 3> m_replaced {};
};
