#pragma once

#include "AIClient.h"
#include "AIError.h"
#include "HTTPClient.h"
#include "ProxyCredentialSource.h"

#include <QUrl>

#include <variant>

// The maker's AI proxy at the configured site, with the credential pair its source gave.
class ProxyAIClient final : public AIClient
{
public:
    ProxyAIClient(QUrl endpoint, ProxyCredentials credentials)
        : m_endpoint(std::move(endpoint))
        , m_credentials(std::move(credentials))
    { }

    // The pair travels as HTTP Basic credentials. Throws the JSON writer's error when the body cannot be
    // written.
    static std::variant<HTTPRequest, AIError> urlRequest(
        const AIRequest &request, const QUrl &endpoint, const ProxyCredentials &credentials);
    // No user key is involved, so every failed reply is the proxy's message or the status sentence.
    static AIError failure(int status, const QByteArray &body);

    AIReplyStream *stream(
        const AIRequest &request, QNetworkAccessManager &network, QObject *parent = nullptr) const override;

    const QUrl &endpoint() const { return m_endpoint; }
    const ProxyCredentials &credentials() const { return m_credentials; }

private:
    QUrl m_endpoint;
    ProxyCredentials m_credentials;
};
