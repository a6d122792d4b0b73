/*
 * Sends a conversation to the proxy and reads the answer with the same chunk parser as the
 * OpenAI-compatible client. Here the system text is a body member of its own, not a first message,
 * and the body names no model.
 */
#include "ProxyAIClient.h"

#include "AIReplyStream.h"
#include "AIStreaming.h"
#include "AIText.h"
#include "HTTP.h"
#include "OpenAIStream.h"

namespace {

constexpr double timeoutSeconds = 600;

} // namespace

std::variant<HTTPRequest, AIError> ProxyAIClient::urlRequest(
    const AIRequest &request, const QUrl &endpoint, const ProxyCredentials &credentials)
{
    // Checked on the raw texts, because after the Base64 step below a control character would no
    // longer be visible.
    if (hasControlCharacters(credentials.first) || hasControlCharacters(credentials.second))
        return AIError::notConfigured();
    QVariantMap body { { QStringLiteral("messages"), request.messagesJSON() } };
    if (request.hasSystem())
        body.insert(QStringLiteral("system"), *request.system);
    if (request.maxTokens)
        body.insert(QStringLiteral("maxTokens"), *request.maxTokens);
    // Basic credentials are the two texts joined by a colon, then encoded: "a" and "b" become
    // "a:b" and travel as "YTpi".
    const QByteArray pair = (credentials.first + u':' + credentials.second).toUtf8().toBase64();
    return HTTP::postJSON(endpoint, body, { { "Authorization", "Basic " + pair } }, timeoutSeconds);
}

AIError ProxyAIClient::failure(int status, const QByteArray &body)
{
    return AIError::server(status, AIStreaming::message(body, AIStreaming::statusSentence(status)));
}

AIReplyStream *ProxyAIClient::stream(
    const AIRequest &request, QNetworkAccessManager &network, QObject *parent) const
{
    return AIStreaming::run(
        network,
        [request, endpoint = m_endpoint, credentials = m_credentials] {
            return urlRequest(request, endpoint, credentials);
        },
        OpenAIStream::event, failure, AIStreaming::End::atBodyEnd, parent);
}
