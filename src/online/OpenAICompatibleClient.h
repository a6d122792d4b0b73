#pragma once

#include "AIClient.h"
#include "AIError.h"
#include "HTTPClient.h"

#include <QString>

#include <variant>

// Any endpoint that speaks the OpenAI chat-completions protocol, at the user's base URL, with their key.
class OpenAICompatibleClient final : public AIClient
{
public:
    OpenAICompatibleClient(QString apiKey, QString model, QString baseURL)
        : m_apiKey(std::move(apiKey))
        , m_model(std::move(model))
        , m_baseURL(std::move(baseURL))
    { }

    // Not set up (a blank model or base, a base that is no usable URL, one with user info, a query or a
    // fragment, or one the key would cross in clear: plain http anywhere but on this computer) gives
    // notConfigured. Throws the JSON writer's error when the body cannot be written.
    static std::variant<HTTPRequest, AIError> urlRequest(
        const AIRequest &request, const QString &apiKey, const QString &model, const QString &baseURL);
    // The same rule as the Anthropic client's.
    static AIError failure(int status, const QByteArray &body);

    AIReplyStream *stream(
        const AIRequest &request, QNetworkAccessManager &network, QObject *parent = nullptr) const override;

    const QString &apiKey() const { return m_apiKey; }
    const QString &model() const { return m_model; }
    const QString &baseURL() const { return m_baseURL; }

private:
    QString m_apiKey;
    QString m_model;
    QString m_baseURL;
};
