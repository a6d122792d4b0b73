#pragma once

#include "AIError.h"
#include "AIStreamEvent.h"
#include "HTTPClient.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <variant>

class AIReplyStream;
class QNetworkAccessManager;
class QObject;

// The driver of one streamed AI request: sends it, reads the reply line by line and feeds the stream.
namespace AIStreaming {

// The request to send, or why there is none. May also throw the JSON writer's error.
using RequestBuilder = std::function<std::variant<HTTPRequest, AIError>()>;
using Parse = std::function<AIStreamEvent(const QString &payload)>;
// The error of a reply whose status is not 2xx, from the status and the first bytes of its body.
using Failure = std::function<AIError(int status, const QByteArray &body)>;

// How a successful stream must end to be whole.
enum class End {
    // The end of the body will do, after at least one recognised event.
    atBodyEnd,
    // Only the provider's stop event.
    atStopEvent,
};

// At most this much of an error body is read (8 KiB).
constexpr qsizetype errorBodyLimit = 8192;

// Returns at once; the request is built and sent once control is back in the event loop, so the
// consumer hears everything. Nothing is retried, no redirect is followed, and the stream delivers nothing
// after it was cancelled or destroyed.
AIReplyStream *run(QNetworkAccessManager &network, RequestBuilder build, Parse parse, Failure failure,
    End end, QObject *parent = nullptr);

// The provider's message in an error body ({"error": {"message": …}} or {"error": "…"}), else `fallback`,
// also for a blank message.
QString message(const QByteArray &body, const QString &fallback);
// "The AI service returned <status>.", the fallback of a failed reply.
QString statusSentence(int status);

} // namespace AIStreaming
