/*
 * Records the request before its copy is changed, so tests see the https address although plain
 * http is sent.
 */
#include "LoopbackHTTPClient.h"

void LoopbackHTTPClient::send(const HTTPRequest &request, QObject *context, Completion done)
{
    m_requests.append(request);
    HTTPRequest outgoing = request;
    if (outgoing.url.scheme() == u"https" && outgoing.url.host() == u"127.0.0.1")
        outgoing.url.setScheme(QStringLiteral("http"));
    m_network.send(outgoing, context, std::move(done));
}
