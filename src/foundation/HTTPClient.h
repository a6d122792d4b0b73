#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// One HTTP request as the builders of HTTP make it.
struct HTTPRequest {
    QUrl url;
    QByteArray method = "GET";
    // In the order they were set; setting a name again replaces its value in place.
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    double timeoutSeconds = 60.0;
    // A reply body longer than this ends the request with a TooLarge error; none means no cap.
    std::optional<qint64> maxReplyBytes;

    void setHeader(const QByteArray &name, const QByteArray &value);
    std::optional<QByteArray> header(const QByteArray &name) const;
};

// A failure below HTTP: no connection, a time-out, a TLS failure.
struct HTTPTransportError {
    enum class Kind { ConnectionFailed, TimedOut, TLSFailed, TooLarge, Other };
    Kind kind = Kind::Other;
    QString message;
};

// What a request ended with: a reply (any status, 4xx and 5xx included) or a transport error.
struct HTTPResult {
    QByteArray body;
    // 0 when the reply is not HTTP.
    int status = 0;
    std::optional<HTTPTransportError> error;

    bool isTransportError() const { return error.has_value(); }
};

class HTTPClient
{
public:
    using Completion = std::function<void(const HTTPResult &)>;

    virtual ~HTTPClient() = default;

    // Sends the request without blocking the event loop. `done` runs once on the caller's
    // thread, unless `context` is destroyed first. Nothing retries.
    virtual void send(const HTTPRequest &request, QObject *context, Completion done) = 0;
};
