#pragma once

#include "HTTPClient.h"

#include <QNetworkAccessManager>

// The HTTP client over Qt Network.
class NetworkHTTPClient final : public HTTPClient
{
public:
    NetworkHTTPClient() = default;

    void send(const HTTPRequest &request, QObject *context, Completion done) override;

    // The Qt request `send` hands to the network, exposed so its settings can be checked.
    static QNetworkRequest networkRequest(const HTTPRequest &request);

private:
    QNetworkAccessManager m_network;
};
