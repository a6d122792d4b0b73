#pragma once

#include "AIClient.h"
#include "AIError.h"
#include "HTTPClient.h"

#include <QSet>
#include <QString>

#include <variant>

// The Anthropic Messages API with the user's own key.
class AnthropicClient final : public AIClient
{
public:
    AnthropicClient(QString apiKey, QString model)
        : m_apiKey(std::move(apiKey))
        , m_model(std::move(model))
    { }

    // Models for which the provider is asked for its server-side fallback (exact match).
    static const QSet<QString> &fallbackModels();
    static QUrl endpoint();

    // Throws the JSON writer's error when the body cannot be written.
    static std::variant<HTTPRequest, AIError> urlRequest(
        const AIRequest &request, const QString &apiKey, const QString &model);
    // The status rule of both provider clients: 401 and 403 reject the key, anything else is the
    // provider's message or "The AI service returned <status>.".
    static AIError failure(int status, const QByteArray &body);

    AIReplyStream *stream(
        const AIRequest &request, QNetworkAccessManager &network, QObject *parent = nullptr) const override;

    const QString &apiKey() const { return m_apiKey; }
    const QString &model() const { return m_model; }

private:
    QString m_apiKey;
    QString m_model;
};
