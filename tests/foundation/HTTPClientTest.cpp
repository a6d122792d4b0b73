/*
 * Sends requests through the network client, mostly to a local server with prepared replies, and
 * checks what reaches the completion. A result is either a reply, whatever its status, or a
 * transport error with a kind and no usable reply. Other tests look at requests without sending
 * them: headers, JSON encoding and timeout. Tests that send need a running Qt event loop, which
 * the waiting helper provides.
 */
#include "HTTP.h"
#include "LocalHTTPServer.h"
#include "NetworkHTTPClient.h"
#include "Patience.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Sends and waits for the one completion.
HTTPResult sendAndWait(HTTPClient &client, const HTTPRequest &request)
{
    // The completion is tied to this object. If the wait gives up, the object is destroyed on
    // return, so a late reply does not write into the local result.
    QObject context;
    std::optional<HTTPResult> result;
    client.send(request, &context, [&](const HTTPResult &r) { result = r; });
    // Waiting this way keeps processing events, without which the reply could not be delivered.
    if (!QTest::qWaitFor([&] { return result.has_value(); }, patientMs))
        ADD_FAILURE() << "no completion within 10 s";
    return result.value_or(HTTPResult {});
}

// Qt reports a 404 as a network error, but here it has to arrive as an ordinary result with status
// and body, so that callers can read the server's explanation.
TEST(HTTPClient, ErrorStatusIsAResultWithItsBody)
{
    LocalHTTPServer server;
    server.setReply("/missing", { 404, "{\"error\":\"gone\"}" });
    NetworkHTTPClient client;
    const HTTPResult result = sendAndWait(client, HTTP::get(server.url(QStringLiteral("/missing")), 15));
    EXPECT_FALSE(result.isTransportError());
    EXPECT_EQ(result.status, 404);
    EXPECT_EQ(result.body, QByteArray("{\"error\":\"gone\"}"));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].method, QByteArray("GET"));
}

TEST(HTTPClient, AReplyPastItsCapIsDroppedAsTooLarge)
{
    // The cap is inclusive: a body of 1048576 bytes passes and one of 1048577 is dropped.
    constexpr qint64 cap = 1024 * 1024;
    LocalHTTPServer server;
    server.setReply("/exact", { 200, QByteArray(cap, 'a') });
    server.setReply("/over", { 200, QByteArray(cap + 1, 'a') });
    server.setReply("/error", { 500, QByteArray(cap + 1, 'a') });
    NetworkHTTPClient client;

    const HTTPResult exact = sendAndWait(client, HTTP::get(server.url(QStringLiteral("/exact")), 15, cap));
    EXPECT_FALSE(exact.isTransportError());
    EXPECT_EQ(exact.body.size(), cap);
    // The cap applies to error replies as well, so a 500 with too long a body is reported as
    // TooLarge, not by its status.
    for (const char *path : { "/over", "/error" }) {
        SCOPED_TRACE(path);
        const HTTPResult over
            = sendAndWait(client, HTTP::get(server.url(QString::fromLatin1(path)), 15, cap));
        ASSERT_TRUE(over.isTransportError());
        EXPECT_EQ(over.error->kind, HTTPTransportError::Kind::TooLarge);
        // The part received before the cap was passed is not handed over.
        EXPECT_TRUE(over.body.isEmpty());
    }
    // Without a cap the same reply arrives whole.
    EXPECT_EQ(sendAndWait(client, HTTP::get(server.url(QStringLiteral("/over")), 15)).body.size(), cap + 1);
}

TEST(HTTPClient, RefusedConnectionReachesTheCallerAsTransportError)
{
    // A port that was free a moment ago: nothing listens there now.
    quint16 port = 0;
    {
        // Port 0 lets the system pick a free port. The probe closes at the end of the block, so
        // the port has to be read before that.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    NetworkHTTPClient client;
    const HTTPResult result
        = sendAndWait(client, HTTP::get(QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(port)), 15));
    // The error is dereferenced below, so the test must stop here if there is none.
    ASSERT_TRUE(result.isTransportError());
    EXPECT_EQ(result.error->kind, HTTPTransportError::Kind::ConnectionFailed);
    EXPECT_FALSE(result.error->message.isEmpty());
    EXPECT_EQ(result.status, 0);
}

// A file URL is answered without any HTTP status. Status 0 with a body is therefore a success, and
// callers must use isTransportError() to tell it from a failed connection, which also has status
// 0.
TEST(HTTPClient, ReplyThatIsNotHTTPHasStatusZero)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("notes.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[1]");
    // Closing writes out the buffered bytes before the client opens the file.
    file.close();
    NetworkHTTPClient client;
    const HTTPResult result = sendAndWait(client, HTTP::get(QUrl::fromLocalFile(file.fileName()), 15));
    EXPECT_FALSE(result.isTransportError());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.body, QByteArray("[1]"));
}

TEST(HTTPClient, PostJSONSendsExactlyItsHeadersAndBody)
{
    LocalHTTPServer server;
    server.setReply("/api/feedback", { 200, "{}" });
    // A non-ASCII letter, a number and a list, so that encoding and value types are both checked
    // on arrival.
    const QVariantMap body { { QStringLiteral("message"), QStringLiteral("Hi \u00e9") },
        { QStringLiteral("count"), 3 }, { QStringLiteral("tags"), QStringList { QStringLiteral("a") } } };
    const HTTPRequest request = HTTP::postJSON(
        server.url(QStringLiteral("/api/feedback")), body, { { "X-Client", "pennyloft" } }, 20);
    EXPECT_EQ(request.method, QByteArray("POST"));
    // The caller's header comes in addition to the Content-Type that postJSON sets itself.
    EXPECT_EQ(request.headers.size(), 2);
    EXPECT_EQ(request.timeoutSeconds, 20.0);

    NetworkHTTPClient client;
    const HTTPResult result = sendAndWait(client, request);
    EXPECT_EQ(result.status, 200);
    ASSERT_EQ(server.requests().size(), 1);
    const LocalHTTPServer::Request &received = server.requests()[0];
    EXPECT_EQ(received.method, QByteArray("POST"));
    EXPECT_EQ(received.path, QByteArray("/api/feedback"));
    EXPECT_EQ(received.header("Content-Type"), QByteArray("application/json"));
    EXPECT_EQ(received.header("X-Client"), QByteArray("pennyloft"));
    // Compared as parsed objects, so the order of keys in the text does not matter.
    const QJsonObject sent = QJsonDocument::fromJson(received.body).object();
    EXPECT_EQ(sent, QJsonObject::fromVariantMap(body));
    EXPECT_FALSE(received.body.contains('\n')) << "compact JSON";
}

TEST(HTTP, PostJSONHeaderRules)
{
    const QUrl url(QStringLiteral("https://pennyloft.example/api/feedback"));
    const HTTPRequest plain = HTTP::postJSON(url, {}, {}, 20);
    ASSERT_EQ(plain.headers.size(), 1);
    EXPECT_EQ(plain.header("Content-Type"), QByteArray("application/json"));
    // An empty map is sent as an empty JSON object, not as an empty body.
    EXPECT_EQ(plain.body, QByteArray("{}"));

    // A Content-Type from the caller replaces the default, leaving one header instead of two that
    // disagree.
    const HTTPRequest overridden = HTTP::postJSON(url, {}, { { "Content-Type", "text/plain" } }, 20);
    ASSERT_EQ(overridden.headers.size(), 1);
    EXPECT_EQ(overridden.header("Content-Type"), QByteArray("text/plain"));
}

TEST(HTTP, BodyThatCannotBeEncodedFailsBeforeAnyRequest)
{
    const QUrl url(QStringLiteral("https://pennyloft.example/api/feedback"));
    // JSON has no NaN, and Qt's own writer would put null in its place. The error is thrown while
    // the request is being built, so nothing is sent.
    EXPECT_THROW(HTTP::postJSON(url, { { QStringLiteral("n"), qQNaN() } }, {}, 20), JSONEncodingError);
    // The unsupported value sits one level down, so the check has to go into nested maps.
    EXPECT_THROW(
        HTTP::postJSON(url,
            { { QStringLiteral("nested"), QVariantMap { { QStringLiteral("u"), QUrl(url) } } } }, {}, 20),
        JSONEncodingError);
}

TEST(HTTP, TimeoutReachesTheNetworkRequest)
{
    const HTTPRequest request
        = HTTP::get(QUrl(QStringLiteral("https://pennyloft.example/releases.json")), 15);
    EXPECT_EQ(request.method, QByteArray("GET"));
    EXPECT_EQ(request.timeoutSeconds, 15.0);
    // Requests carry seconds and Qt takes milliseconds, so 15 becomes 15000.
    EXPECT_EQ(NetworkHTTPClient::networkRequest(request).transferTimeout(), 15000);
}

TEST(HTTPClient, StalledServerTimesOut)
{
    LocalHTTPServer server;
    server.setReply("/slow", { 200, {}, "text/plain", true });
    NetworkHTTPClient client;
    // The timeout is a fraction, 0.3 s or 300 ms. Cutting it to whole seconds would give 0, which
    // switches Qt's transfer timeout off.
    const HTTPResult result = sendAndWait(client, HTTP::get(server.url(QStringLiteral("/slow")), 0.3));
    ASSERT_TRUE(result.isTransportError());
    EXPECT_EQ(result.error->kind, HTTPTransportError::Kind::TimedOut);
}

TEST(HTTPClient, NoCompletionAfterTheContextIsGone)
{
    LocalHTTPServer server;
    server.setReply("/slow", { 200, {}, "text/plain", true });
    NetworkHTTPClient client;
    // Declared outside the block because the completion refers to it and it is read after the
    // context is gone.
    bool called = false;
    {
        QObject context;
        client.send(HTTP::get(server.url(QStringLiteral("/slow")), 5), &context,
            [&](const HTTPResult &) { called = true; });
        QSignalSpy received(&server, &LocalHTTPServer::requestReceived);
        // Makes sure the request has reached the server, so the context is destroyed while a reply
        // is still pending.
        ASSERT_TRUE(received.wait(patientMs));
    }
    // Gives a completion that was wrongly left pending a chance to run before the check.
    QTest::qWait(50);
    EXPECT_FALSE(called);
}

} // namespace
