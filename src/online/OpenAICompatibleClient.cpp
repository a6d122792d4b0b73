/*
 * Turns a request and the user's settings into a streaming chat-completions POST. The settings are
 * checked before the key is put into a header, so an unusable setup ends as an error value instead
 * of a request. The streaming helper gets the request builder, the chunk parser and the failure
 * rule as callables and ties them together.
 */
#include "OpenAICompatibleClient.h"

#include "AIReplyStream.h"
#include "AIStreaming.h"
#include "AIText.h"
#include "AnthropicClient.h"
#include "HTTP.h"
#include "OpenAIStream.h"

#include <QHostAddress>

namespace {

constexpr double timeoutSeconds = 600;

bool isThisComputer(const QString &host)
{
    return host.compare(u"localhost", Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

// Where the key may go: https, or plain http that never leaves this computer; nothing hidden in the URL.
bool isSafeEndpoint(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery()
        || url.hasFragment())
        return false;
    return url.scheme() == u"https" || (url.scheme() == u"http" && isThisComputer(url.host()));
}

} // namespace

std::variant<HTTPRequest, AIError> OpenAICompatibleClient::urlRequest(
    const AIRequest &request, const QString &apiKey, const QString &model, const QString &baseURL)
{
    const QString trimmedModel = trimmedOfBlanks(model);
    QString base = trimmedOfBlanks(baseURL);
    if (trimmedModel.isEmpty() || base.isEmpty() || hasControlCharacters(apiKey))
        return AIError::notConfigured();
    if (base.endsWith(u'/'))
        base.chop(1);
    // Strict parsing makes a malformed base invalid instead of repairing it, and the endpoint
    // check then refuses it.
    const QUrl url(base + QStringLiteral("/chat/completions"), QUrl::StrictMode);
    if (!isSafeEndpoint(url))
        return AIError::notConfigured();
    QVariantList messages;
    if (request.hasSystem()) {
        messages.append(QVariantMap { { QStringLiteral("role"), QStringLiteral("system") },
            { QStringLiteral("content"), *request.system } });
    }
    messages += request.messagesJSON();
    QVariantMap body { { QStringLiteral("model"), trimmedModel }, { QStringLiteral("stream"), true },
        { QStringLiteral("messages"), messages } };
    if (request.maxTokens)
        body.insert(QStringLiteral("max_tokens"), *request.maxTokens);
    return HTTP::postJSON(url, body, { { "Authorization", "Bearer " + apiKey.toUtf8() } }, timeoutSeconds);
}

AIError OpenAICompatibleClient::failure(int status, const QByteArray &body)
{
    return AnthropicClient::failure(status, body);
}

AIReplyStream *OpenAICompatibleClient::stream(
    const AIRequest &request, QNetworkAccessManager &network, QObject *parent) const
{
    // The lambda holds copies of the request and settings, so building the request does not depend
    // on this client still existing.
    return AIStreaming::run(
        network,
        [request, key = m_apiKey, model = m_model, base = m_baseURL] {
            return urlRequest(request, key, model, base);
        },
        OpenAIStream::event, failure, AIStreaming::End::atBodyEnd, parent);
}
