#include "NetworkHTTPClient.h"

#include <QNetworkReply>
#include <QPointer>

#include <cmath>
#include <memory>

namespace {

HTTPTransportError transportError(const QNetworkReply &reply)
{
    using Kind = HTTPTransportError::Kind;
    Kind kind = Kind::Other;
    switch (reply.error()) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::UnknownNetworkError:
        kind = Kind::ConnectionFailed;
        break;
    case QNetworkReply::TimeoutError:
    // The transfer time-out aborts the reply; nothing else cancels a reply whose caller still listens.
    case QNetworkReply::OperationCanceledError:
        kind = Kind::TimedOut;
        break;
    case QNetworkReply::SslHandshakeFailedError:
        kind = Kind::TLSFailed;
        break;
    default:
        break;
    }
    return { kind, reply.errorString() };
}

} // namespace

QNetworkRequest NetworkHTTPClient::networkRequest(const HTTPRequest &request)
{
    QNetworkRequest networkRequest(request.url);
    for (const auto &[name, value] : request.headers)
        networkRequest.setRawHeader(name, value);
    networkRequest.setTransferTimeout(static_cast<int>(std::lround(request.timeoutSeconds * 1000.0)));
    return networkRequest;
}

void NetworkHTTPClient::send(const HTTPRequest &request, QObject *context, Completion done)
{
    const QNetworkRequest outgoing = networkRequest(request);
    QNetworkReply *reply = nullptr;
    // get() and post() also serve non-HTTP schemes, which custom verbs do not.
    if (request.method == "GET")
        reply = m_network.get(outgoing);
    else if (request.method == "POST")
        reply = m_network.post(outgoing, request.body);
    else
        reply = m_network.sendCustomRequest(outgoing, request.method, request.body);
    // Past the cap the reply is dropped as it arrives, before it can fill the memory.
    auto tooLarge = std::make_shared<bool>(false);
    if (request.maxReplyBytes) {
        const qint64 cap = *request.maxReplyBytes;
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
            [reply, cap, tooLarge](qint64 received, qint64 total) {
                if (*tooLarge || (received <= cap && total <= cap))
                    return;
                *tooLarge = true;
                reply->abort();
            });
    }
    QObject::connect(reply, &QNetworkReply::finished, context,
        [reply, tooLarge, cap = request.maxReplyBytes, done = std::move(done)] {
            reply->deleteLater();
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            HTTPResult result;
            if (*tooLarge || (cap && reply->bytesAvailable() > *cap)) {
                result.error = HTTPTransportError { HTTPTransportError::Kind::TooLarge,
                    QStringLiteral("The reply is larger than %1 bytes.").arg(*cap) };
                done(result);
                return;
            }
            result.body = reply->readAll();
            if (status.isValid()) {
                // An HTTP reply of any status is a result; the caller decides.
                result.status = status.toInt();
            } else if (reply->error() != QNetworkReply::NoError) {
                result.error = transportError(*reply);
            }
            done(result);
        });
    // A reply whose context died is cancelled without a word to anyone.
    QObject::connect(context, &QObject::destroyed, reply, [reply = QPointer(reply)] {
        if (reply) {
            QObject::disconnect(reply, &QNetworkReply::finished, nullptr, nullptr);
            reply->abort();
            reply->deleteLater();
        }
    });
}
