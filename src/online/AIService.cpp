#include "AIService.h"

#include "AIReplyStream.h"
#include "AISettings.h"

namespace {

// Only blanks and tabs: a line break in a model name is the user's to see.
QString trimmedOfBlanks(const QString &text)
{
    const auto isBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text[start]))
        ++start;
    while (end > start && isBlank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

} // namespace

AIService::AIService(AIMode mode, const AppConfig &config, AISettings &settings, QObject *parent)
    : AIService(mode, config, settings, nullptr, parent)
{ }

AIService::AIService(AIMode mode, const AppConfig &config, AISettings &settings,
    const ProxyCredentialSource *proxy, QObject *parent)
    : QObject(parent)
    , m_mode(mode)
    , m_config(config)
    , m_settings(settings)
    , m_proxy(proxy)
{ }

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

AIReplyStream *AIService::stream(const AIRequest &request, QObject *parent) const
{
    Q_UNUSED(request)
    const std::variant<Route, AIError> chosen = route();
    if (const AIError *error = std::get_if<AIError>(&chosen))
        return AIReplyStream::failing(*error, parent);
    // This version carries no provider clients, so a route that would need one is not available.
    return AIReplyStream::failing(AIError::unavailable(), parent);
}
