#pragma once

#include "AIError.h"

#include <QObject>
#include <QString>

#include <optional>

// The reply text of one AI request as it arrives: pieces of text, then the end, normally or with an
// AIError. Whoever produces the reply calls yield() and finish(); the consumer listens to the signals,
// and cancels (or deletes the stream) when it stops listening.
class AIReplyStream : public QObject
{
    Q_OBJECT

public:
    explicit AIReplyStream(QObject *parent = nullptr);

    // A stream that yields nothing and ends with `error` once control returns to the event loop, so a
    // consumer that connects right after receiving it hears the end.
    static AIReplyStream *failing(const AIError &error, QObject *parent = nullptr);

    bool isFinished() const { return m_finished; }
    // The error the stream ended with; none while running or after a normal end.
    std::optional<AIError> error() const { return m_error; }

    // Ignored once the stream has ended.
    void yield(const QString &text);
    void finish(const std::optional<AIError> &error = std::nullopt);
    // The consumer stops listening: the producer stops, and nothing more is delivered, not even the end.
    void cancel();

signals:
    void received(const QString &text);
    void finished();
    // For the producer.
    void cancelled();

private:
    bool m_finished = false;
    std::optional<AIError> m_error;
};
