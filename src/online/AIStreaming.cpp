/*
 * Carries one streamed AI request from being built to its outcome. A Run, owned by the stream it
 * feeds, sends the request, cuts the reply into lines, and passes each SSE payload to the caller's
 * parser, whose event yields text or ends the stream. The body of a reply outside 2xx skips that
 * path and gathers in a capped buffer for the failure callback. Outcomes go through end(), which
 * drops the reply before it finishes the stream. Since a listener may delete the stream in
 * response, code that runs after a delivery first checks that the run still exists.
 */
#include "AIStreaming.h"

#include "AIReplyStream.h"
#include "LineBuffer.h"
#include "Log.h"
#include "NetworkHTTPClient.h"
#include "SSE.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include <exception>

namespace AIStreaming {

namespace {

// One request on its way: lives as a child of its stream, so dropping the stream aborts the request.
class Run final : public QObject
{
public:
    Run(QNetworkAccessManager &network, RequestBuilder build, Parse parse, Failure failure, End end,
        AIReplyStream &stream)
        : QObject(&stream)
        , m_network(network)
        , m_build(std::move(build))
        , m_parse(std::move(parse))
        , m_failure(std::move(failure))
        , m_end(end)
        , m_stream(stream)
    {
        connect(&stream, &AIReplyStream::cancelled, this, [this] { stop(); });
        // With the run as its context, the timer does not fire once the stream has been deleted.
        QTimer::singleShot(0, this, [this] { start(); });
    }

    // Runs while the stream is deleting its children, so stop() must not touch m_stream.
    ~Run() override { stop(); }

private:
    void start()
    {
        // The stream may already be over when the timer fires; then nothing is built.
        if (m_stream.isFinished())
            return;
        HTTPRequest request;
        try {
            std::variant<HTTPRequest, AIError> built = m_build();
            if (const AIError *error = std::get_if<AIError>(&built))
                return end(*error);
            request = std::get<HTTPRequest>(std::move(built));
        } catch (const std::exception &error) {
            // An exception must not escape into Qt's event loop, so it becomes the outcome.
            return end(AIError::network(QString::fromUtf8(error.what())));
        }
        QNetworkRequest outgoing = NetworkHTTPClient::networkRequest(request);
        // A redirect would carry the key to wherever it points; it ends the request instead.
        outgoing.setAttribute(
            QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        m_reply = m_network.sendCustomRequest(outgoing, request.method, request.body);
        connect(m_reply, &QNetworkReply::readyRead, this, [this] { read(); });
        connect(m_reply, &QNetworkReply::finished, this, [this] { finished(); });
    }

    int status() const
    {
        // Without an HTTP answer the attribute is invalid; the 0 returned then is not a success
        // either.
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        return status.isValid() ? status.toInt() : 0;
    }

    static bool isSuccess(int status) { return status >= 200 && status <= 299; }

    void read()
    {
        if (!m_reply || m_stream.isFinished())
            return;
        const int code = status();
        if (!isSuccess(code)) {
            // Takes only what still fits: after 8000 bytes, at most 192 more. A full buffer ends
            // the run at once, while a shorter body waits for finished().
            m_errorBody += m_reply->read(errorBodyLimit - m_errorBody.size());
            if (m_errorBody.size() >= errorBodyLimit)
                end(m_failure(code, m_errorBody));
            return;
        }
        for (const QByteArray &line : m_lines.feed(m_reply->readAll())) {
            if (!handle(line, code))
                return;
        }
        // Checked after the loop, so the lines feed() returned are delivered before the error.
        if (m_lines.overflowed()) {
            qCWarning(Log::app(), "An AI reply held a line longer than %lld bytes",
                static_cast<long long>(LineBuffer::lineLimit));
            end(AIError::server(code, SSE::genericError()));
        }
    }

    // Whether to read on: the consumer may have ended the stream, or deleted it (and this run with it),
    // in what it heard.
    bool handle(const QByteArray &line, int code)
    {
        const std::optional<QString> payload = SSE::payload(QString::fromUtf8(line));
        if (!payload)
            return true;
        const QPointer<Run> alive(this);
        const AIStreamEvent event = m_parse(*payload);
        // A body holding nothing but ignored payloads leaves this false, and finished() then
        // reports an error.
        if (event.kind != AIStreamEvent::Kind::ignore)
            m_recognised = true;
        switch (event.kind) {
        case AIStreamEvent::Kind::text:
            m_stream.yield(event.text);
            break;
        case AIStreamEvent::Kind::failure:
            // The status is 2xx here, as the error arrived inside a stream that had begun well.
            end(AIError::server(code, event.text));
            break;
        case AIStreamEvent::Kind::done:
            end(std::nullopt);
            break;
        case AIStreamEvent::Kind::refused:
            end(AIError::refused());
            break;
        case AIStreamEvent::Kind::ignore:
            break;
        }
        // `alive` is tested first, because m_stream may not be read once the run is gone.
        return alive && !m_stream.isFinished();
    }

    void finished()
    {
        if (!m_reply || m_stream.isFinished())
            return;
        const QPointer<Run> alive(this);
        // Takes what is still buffered before the outcome is judged, which may itself end the
        // stream.
        read();
        if (!alive || m_stream.isFinished())
            return;
        const int code = status();
        // Qt also sets error() for HTTP error statuses. A 200 whose connection drops is thus a
        // network error, while a 401 goes to m_failure with its body.
        const bool failedBelowHTTP
            = m_reply->error() != QNetworkReply::NoError && (code == 0 || isSuccess(code));
        if (failedBelowHTTP)
            return end(AIError::network(m_reply->errorString()));
        if (!isSuccess(code))
            return end(m_failure(code, m_errorBody));
        // The last line may lack a line break and still sit in the buffer.
        if (const std::optional<QByteArray> last = m_lines.finish()) {
            if (!handle(*last, code))
                return;
        }
        // A whole reply says so; silence or a cut-off stream is not an empty answer.
        if (!m_recognised || m_end == End::atStopEvent)
            return end(AIError::server(code, SSE::genericError()));
        // Reached only with End::atBodyEnd and a recognised event; a stop event has already ended
        // the run in handle().
        end(std::nullopt);
    }

    // The consumer may delete the stream, and this run with it, in what it hears: nothing follows.
    void end(const std::optional<AIError> &error)
    {
        if (error && error->kind() == AIError::Kind::server)
            qCInfo(Log::app(), "An AI request ended with an error; HTTP status %d", error->status());
        // Must precede finish(), after which this run may no longer exist.
        stop();
        m_stream.finish(error);
    }

    // Drops the request; nothing it does afterwards reaches the stream.
    void stop()
    {
        if (!m_reply)
            return;
        // abort() can emit finished() at once, so the member is cleared and the signals are cut
        // first. Deletion is deferred because this may be running inside one of the reply's own
        // signals.
        QNetworkReply *reply = m_reply;
        m_reply = nullptr;
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
    }

    QNetworkAccessManager &m_network;
    RequestBuilder m_build;
    Parse m_parse;
    Failure m_failure;
    End m_end;
    AIReplyStream &m_stream;
    QPointer<QNetworkReply> m_reply;
    LineBuffer m_lines;
    QByteArray m_errorBody;
    bool m_recognised = false;
};

} // namespace

AIReplyStream *run(QNetworkAccessManager &network, RequestBuilder build, Parse parse, Failure failure,
    End end, QObject *parent)
{
    auto *stream = new AIReplyStream(parent);
    // No pointer is kept: the run belongs to the stream and is deleted with it.
    new Run(network, std::move(build), std::move(parse), std::move(failure), end, *stream);
    return stream;
}

QString message(const QByteArray &body, const QString &fallback)
{
    const std::optional<QJsonDocument> document = SSE::strictDocument(body);
    // An HTML error page, for example, ends here with the fallback.
    if (!document || !document->isObject())
        return fallback;
    const QJsonValue value = document->object().value(u"error");
    return SSE::messageOr(value.isObject() ? value.toObject().value(u"message") : value, fallback);
}

QString statusSentence(int status)
{
    return QStringLiteral("The AI service returned %1.").arg(status);
}

} // namespace AIStreaming
