/*
 * Passes text on until finish() or cancel() is first called; both set m_finished, which makes
 * later calls do nothing.
 */
#include "AIReplyStream.h"

#include <QTimer>

AIReplyStream::AIReplyStream(QObject *parent)
    : QObject(parent)
{ }

AIReplyStream *AIReplyStream::failing(const AIError &error, QObject *parent)
{
    auto *stream = new AIReplyStream(parent);
    QTimer::singleShot(0, stream, [stream, error] { stream->finish(error); });
    return stream;
}

void AIReplyStream::yield(const QString &text)
{
    if (!m_finished)
        emit received(text);
}

void AIReplyStream::finish(const std::optional<AIError> &error)
{
    if (m_finished)
        return;
    // Flag and error are set before the signal, as listeners read error() while handling it.
    m_finished = true;
    m_error = error;
    emit finished();
}

void AIReplyStream::cancel()
{
    if (m_finished)
        return;
    m_finished = true;
    emit cancelled();
}
