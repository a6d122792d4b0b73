#pragma once

#include "AIError.h"
#include "AIMode.h"
#include "AIRequest.h"
#include "AppConfig.h"
#include "ProxyCredentialSource.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>
#include <variant>

class AIClient;
class AIReplyStream;
class AISettings;
class QNetworkAccessManager;

// The application's one entry to the AI layer: chooses the route of each request from the mode, the
// stored key and the settings, and never throws at its callers.
class AIService : public QObject
{
    Q_OBJECT

public:
    // Where a request goes, with what its client is built from.
    struct Route {
        enum class Kind { anthropic, openAICompatible, proxy };

        Kind kind = Kind::anthropic;
        QString apiKey;
        QString model;
        // The OpenAI-compatible base URL exactly as stored; its client checks it.
        QString baseURL;
        QUrl endpoint;
        ProxyCredentials credentials;

        friend bool operator==(const Route &, const Route &) = default;
    };

    // The settings, the source and the network must outlive the service; no source disables the proxy
    // route; no network: the service sends through one of its own.
    AIService(AIMode mode, const AppConfig &config, AISettings &settings, QObject *parent = nullptr);
    AIService(AIMode mode, const AppConfig &config, AISettings &settings, const ProxyCredentialSource *proxy,
        QNetworkAccessManager *network = nullptr, QObject *parent = nullptr);
    ~AIService() override;

    AIMode mode() const { return m_mode; }
    AISettings &settings() const { return m_settings; }
    const AppConfig &config() const { return m_config; }

    bool usesProxy() const;
    bool isAvailable() const;

    // Reads the settings afresh on every call, so a change applies to the next request. The key is read
    // without unlocking anything.
    std::variant<Route, AIError> route() const;
    // The client of the route.
    std::variant<std::unique_ptr<AIClient>, AIError> client() const;

    // The reply to `request`; a request that cannot be routed ends with its error. The user asked for it,
    // so a locked keyring brings up the desktop's unlock prompt first, and the request waits for it.
    AIReplyStream *stream(const AIRequest &request, QObject *parent = nullptr) const;

private:
    // The route with `key`, the own key as read (none when there is none or it could not be read).
    std::variant<Route, AIError> route(const std::optional<QString> &key) const;
    // Why no route could be taken without the own key: not set up, or a saved key behind a locked keyring.
    AIError withoutKey() const;
    std::variant<std::unique_ptr<AIClient>, AIError> client(std::variant<Route, AIError> chosen) const;
    // Sends `request` to the chosen client and hands what it replies on to `stream`.
    void send(const AIRequest &request, std::variant<Route, AIError> chosen, AIReplyStream *stream) const;

    AIMode m_mode;
    AppConfig m_config;
    AISettings &m_settings;
    const ProxyCredentialSource *m_proxy;
    mutable std::unique_ptr<QNetworkAccessManager> m_ownNetwork;
    mutable QNetworkAccessManager *m_network;
};
