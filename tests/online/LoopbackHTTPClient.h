#pragma once

#include "HTTPClient.h"
#include "NetworkHTTPClient.h"

#include <QList>

// The real network client for tests: a request for https on 127.0.0.1 goes to the plain local server
// on the same port, since the local server speaks no TLS. Every request is kept as the caller built it.
class LoopbackHTTPClient final : public HTTPClient
{
public:
    void send(const HTTPRequest &request, QObject *context, Completion done) override;

    const QList<HTTPRequest> &requests() const { return m_requests; }

private:
    NetworkHTTPClient m_network;
    QList<HTTPRequest> m_requests;
};
