#include "AIService.h"

#include "AIReplyStream.h"
#include "AISettings.h"
#include "AIText.h"
#include "AnthropicClient.h"
#include "OpenAICompatibleClient.h"
#include "ProxyAIClient.h"

#include <QNetworkAccessManager>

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
    return allowsProxy(m_mode) && m_proxy != nullptr;
}

bool AIService::isAvailable() const
{
    return allowsBYOK(m_mode) || usesProxy();
}

std::variant<AIService::Route, AIError> AIService::route() const
{
    if (!isAvailable())
        return AIError::unavailable();
    if (allowsBYOK(m_mode)) {
        if (const std::optional<QString> key = m_settings.apiKey()) {
            if (m_settings.provider() == AISettings::Provider::anthropic) {
                const QString model = trimmedOfBlanks(m_settings.anthropicModel());
                return Route { Route::Kind::anthropic, *key,
                    model.isEmpty() ? AISettings::defaultAnthropicModel() : model, {}, {}, {} };
            }
            if (trimmedOfBlanks(m_settings.openAIModel()).isEmpty())
                return AIError::notConfigured();
            return Route { Route::Kind::openAICompatible, *key, m_settings.openAIModel(),
                m_settings.openAIBaseURL(), {}, {} };
        }
        if (m_mode == AIMode::byok)
            return AIError::notConfigured();
    }
    const std::optional<QUrl> endpoint = m_config.siteURL(QStringLiteral("api/ai"));
    if (!endpoint || !m_proxy)
        return AIError::notConfigured();
    const std::optional<ProxyCredentials> credentials = m_proxy->proxyCredentials();
    if (!credentials)
        return AIError::notConfigured();
    return Route { Route::Kind::proxy, {}, {}, {}, *endpoint, *credentials };
}

std::variant<std::unique_ptr<AIClient>, AIError> AIService::client() const
{
    std::variant<Route, AIError> chosen = route();
    if (const AIError *error = std::get_if<AIError>(&chosen))
        return *error;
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
    std::variant<std::unique_ptr<AIClient>, AIError> chosen = client();
    if (const AIError *error = std::get_if<AIError>(&chosen))
        return AIReplyStream::failing(*error, parent);
    // Made on the first request that goes out: with AI off, or never asked, none is needed.
    if (!m_network) {
        m_ownNetwork = std::make_unique<QNetworkAccessManager>();
        m_network = m_ownNetwork.get();
    }
    return std::get<std::unique_ptr<AIClient>>(chosen)->stream(request, *m_network, parent);
}
