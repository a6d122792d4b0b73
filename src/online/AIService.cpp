/*
 * Turns a request into a reply stream in three steps: route() picks a destination from the mode,
 * the key and the settings, client() builds the matching client, and send() forwards that client's
 * reply into the stream the caller already holds. The first two return either a result or an
 * AIError, and send() ends the stream with that error. Where the user's own key is allowed,
 * stream() waits for the key to be read before it routes, while the public route() and client()
 * read it on the spot.
 */
#include "AIService.h"

#include "AIReplyStream.h"
#include "AISettings.h"
#include "AIText.h"
#include "AnthropicClient.h"
#include "OpenAICompatibleClient.h"
#include "ProxyAIClient.h"

#include <QNetworkAccessManager>
#include <QTimer>

AIService::AIService(AIMode mode, const AppConfig &config, AISettings &settings, QObject *parent)
    : AIService(mode, config, settings, nullptr, nullptr, parent)
{ }

AIService::AIService(AIMode mode, const AppConfig &config, AISettings &settings,
    const ProxyCredentialSource *proxy, QNetworkAccessManager *network, QObject *parent)
    : QObject(parent)
    , m_mode(mode)
    , m_config(config)
    , m_settings(settings)
    , m_proxy(proxy)
    , m_network(network)
{ }

AIService::~AIService() = default;

bool AIService::usesProxy() const
{
    // A mode that allows the proxy is not enough: without a credential source the route counts as
    // absent.
    return allowsProxy(m_mode) && m_proxy != nullptr;
}

bool AIService::isAvailable() const
{
    return allowsBYOK(m_mode) || usesProxy();
}

std::variant<AIService::Route, AIError> AIService::route() const
{
    // The key is read only where it may be used, so the off and proxy modes never ask the secret
    // store for it.
    return route(isAvailable() && allowsBYOK(m_mode) ? m_settings.apiKey() : std::nullopt);
}

std::variant<AIService::Route, AIError> AIService::route(const std::optional<QString> &key) const
{
    if (!isAvailable())
        return AIError::unavailable();
    // The user's own key goes before the proxy: in proxyWithBYOK, a key that was read settles the
    // route here.
    if (allowsBYOK(m_mode)) {
        if (key) {
            if (m_settings.provider() == AISettings::Provider::anthropic) {
                const QString model = trimmedOfBlanks(m_settings.anthropicModel());
                return Route { Route::Kind::anthropic, *key,
                    model.isEmpty() ? AISettings::defaultAnthropicModel() : model, {}, {}, {} };
            }
            // A blank model ends the routing even in proxyWithBYOK; with a key present there is no
            // fallback to the proxy.
            if (trimmedOfBlanks(m_settings.openAIModel()).isEmpty())
                return AIError::notConfigured();
            return Route { Route::Kind::openAICompatible, *key, m_settings.openAIModel(),
                m_settings.openAIBaseURL(), {}, {} };
        }
        // Without a key, byok has nowhere else to go, while proxyWithBYOK carries on to the proxy
        // below.
        if (m_mode == AIMode::byok)
            return withoutKey();
    }
    const std::optional<QUrl> endpoint = m_config.siteURL(QStringLiteral("api/ai"));
    // m_proxy can still be null here: proxyWithBYOK counts as available through the own key alone.
    if (!endpoint || !m_proxy)
        return withoutKey();
    const std::optional<ProxyCredentials> credentials = m_proxy->proxyCredentials();
    if (!credentials)
        return withoutKey();
    return Route { Route::Kind::proxy, {}, {}, {}, *endpoint, *credentials };
}

AIError AIService::withoutKey() const
{
    // Telling the user to add a key they saved would send them in a circle.
    if (allowsBYOK(m_mode) && m_settings.apiKeyLocked())
        return AIError::keyringLocked();
    return AIError::notConfigured();
}

std::variant<std::unique_ptr<AIClient>, AIError> AIService::client() const
{
    return client(route());
}

std::variant<std::unique_ptr<AIClient>, AIError> AIService::client(std::variant<Route, AIError> chosen) const
{
    if (const AIError *error = std::get_if<AIError>(&chosen))
        return *error;
    // `chosen` was taken by value, so its strings can be moved into the client.
    Route &route = std::get<Route>(chosen);
    switch (route.kind) {
    case Route::Kind::anthropic:
        return std::make_unique<AnthropicClient>(std::move(route.apiKey), std::move(route.model));
    case Route::Kind::openAICompatible:
        return std::make_unique<OpenAICompatibleClient>(
            std::move(route.apiKey), std::move(route.model), std::move(route.baseURL));
    case Route::Kind::proxy:
        return std::make_unique<ProxyAIClient>(std::move(route.endpoint), std::move(route.credentials));
    }
    return AIError::unavailable();
}

AIReplyStream *AIService::stream(const AIRequest &request, QObject *parent) const
{
    auto *stream = new AIReplyStream(parent);
    // Started from the event loop, so the consumer, connecting after this returns, hears everything.
    QTimer::singleShot(0, stream, [this, request, stream] {
        // The consumer may have cancelled between receiving the stream and this first turn of the
        // event loop.
        if (stream->isFinished())
            return;
        if (!isAvailable() || !allowsBYOK(m_mode))
            return send(request, route(std::nullopt), stream);
        // The read lives as long as the stream listens: a cancel or a delete closes the unlock prompt.
        auto *reading = new QObject(stream);
        connect(stream, &AIReplyStream::cancelled, reading, [reading] { delete reading; });
        m_settings.readAPIKeyForUser(reading, [this, request, stream, reading](std::optional<QString> key) {
            // Deferred, because this callback is running with `reading` as its context.
            reading->deleteLater();
            send(request, route(key), stream);
        });
    });
    return stream;
}

void AIService::send(
    const AIRequest &request, std::variant<Route, AIError> chosen, AIReplyStream *stream) const
{
    std::variant<std::unique_ptr<AIClient>, AIError> built = client(std::move(chosen));
    if (const AIError *error = std::get_if<AIError>(&built))
        return stream->finish(*error);
    // Made on the first request that goes out: with AI off, or never asked, none is needed.
    if (!m_network) {
        m_ownNetwork = std::make_unique<QNetworkAccessManager>();
        m_network = m_ownNetwork.get();
    }
    // A child of the stream: deleting the stream drops the request.
    AIReplyStream *reply = std::get<std::unique_ptr<AIClient>>(built)->stream(request, *m_network, stream);
    connect(reply, &AIReplyStream::received, stream, &AIReplyStream::yield);
    // A normal end has no error, so finish() then receives an empty optional and the outer stream
    // ends normally too.
    connect(reply, &AIReplyStream::finished, stream, [reply, stream] { stream->finish(reply->error()); });
    // Cancelling travels the other way, from the consumer's stream down to the client's.
    connect(stream, &AIReplyStream::cancelled, reply, &AIReplyStream::cancel);
}
