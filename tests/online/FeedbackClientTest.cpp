/*
 * Checks what the feedback client posts and how it turns each outcome into an error or success.
 * The fixture wraps the asynchronous send in a call that waits for its answer, by default against
 * a local server reached through a loopback HTTP client. The loopback client records the request
 * as it was built and the server records what arrived, so a test can compare both ends. An answer
 * has to come after send has returned, even when nothing was sent.
 */
#include "FeedbackClient.h"
#include "HTTPClient.h"
#include "LocalHTTPServer.h"
#include "LoopbackHTTPClient.h"
#include "OnlineTestSupport.h"
#include "Patience.h"
#include "Platform.h"
#include "QtPrinters.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class FeedbackClientTest : public ::testing::Test
{
protected:
    // Waits for the callback and returns its answer, where nullopt means success. The callback
    // writes to locals of this call, so it must not run after the wait has ended.
    std::optional<FeedbackError> send(const QString &message, const QString &email,
        const std::optional<QString> &diagnostics, const AppConfig &config, HTTPClient &client)
    {
        QObject context;
        // The outer optional says whether an answer came, the inner one what it was. A success is
        // therefore an outer value holding nullopt, which a single optional could not tell from no
        // answer yet.
        std::optional<std::optional<FeedbackError>> answer;
        bool returned = false;
        FeedbackClient::send(
            message, email, diagnostics, config, client, &context, [&](std::optional<FeedbackError> error) {
                EXPECT_TRUE(returned) << "answered before send returned";
                answer = error;
            });
        returned = true;
        if (!QTest::qWaitFor([&] { return answer.has_value(); }, patientMs))
            ADD_FAILURE() << "no answer within 10 s";
        // After a timeout the test has already failed; unreachable only gives the caller something
        // to compare.
        return answer.value_or(FeedbackError::unreachable);
    }

    std::optional<FeedbackError> send(
        const QString &message, const QString &email, const std::optional<QString> &diagnostics)
    {
        // The local server plays the configured site, so its replies must be set on
        // "/api/feedback".
        return send(message, email, diagnostics, configForSite(siteHostOf(server)), http);
    }

    // Usable only after exactly one request. Otherwise it records a failure and returns an empty
    // object, so the caller's comparison fails without reading past the list.
    QJsonObject sentBody() const
    {
        if (server.requests().size() != 1) {
            ADD_FAILURE() << server.requests().size() << " requests reached the server";
            return {};
        }
        return QJsonDocument::fromJson(server.requests()[0].body).object();
    }

    LocalHTTPServer server;
    LoopbackHTTPClient http;
};

// A client whose every reply is not HTTP; the local server cannot send one.
class NonHTTPClient final : public HTTPClient
{
public:
    void send(const HTTPRequest &, QObject *context, Completion done) override
    {
        // Queued, so that done runs after send has returned, as the fixture demands. With context
        // as the receiver, Qt drops the call if that object is destroyed first.
        QMetaObject::invokeMethod(
            context,
            [done] {
                done(HTTPResult { "", 0, std::nullopt });
            },
            Qt::QueuedConnection);
    }
};

TEST_F(FeedbackClientTest, PostsTheJSONObjectToTheFeedbackPath)
{
    server.setReply("/api/feedback", { 200, "{}" });
    // The blank lines and spaces around the message must arrive untouched, while the email loses
    // its own.
    const QString message = u"\n\nThe calendar skips a day.  \n"_qs;
    EXPECT_EQ(send(message, u"  me@example.org \n"_qs, u"Pennyloft 1.2.0 (27)\nDebian"_qs), std::nullopt);

    ASSERT_EQ(http.requests().size(), 1);
    const HTTPRequest &request = http.requests()[0];
    EXPECT_EQ(request.url, QUrl(u"https://"_qs + siteHostOf(server) + u"/api/feedback"_qs));
    EXPECT_EQ(request.method, QByteArray("POST"));
    EXPECT_EQ(request.timeoutSeconds, 20);
    // The whole list is compared, so an extra header added by the client fails the test.
    const QList<QPair<QByteArray, QByteArray>> onlyContentType { { "Content-Type", "application/json" } };
    EXPECT_EQ(request.headers, onlyContentType);

    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].path, QByteArray("/api/feedback"));
    EXPECT_EQ(server.requests()[0].header("Content-Type"), QByteArray("application/json"));
    const QJsonObject expected { { u"app"_qs, u"Pennyloft"_qs }, { u"message"_qs, message },
        { u"email"_qs, u"me@example.org"_qs }, { u"version"_qs, u"1.2.0 (27)"_qs },
        { u"os"_qs, Platform::osDescription() }, { u"diagnostics"_qs, u"Pennyloft 1.2.0 (27)\nDebian"_qs } };
    EXPECT_EQ(sentBody(), expected);
}

TEST_F(FeedbackClientTest, ABlankEmailIsSentEmptyAndNoDiagnosticsAreLeftOut)
{
    server.setReply("/api/feedback", { 204, "" });
    // A missing text and an empty one are treated alike: the key is left out, not sent as an empty
    // string.
    for (const std::optional<QString> &diagnostics :
        { std::optional<QString>(), std::optional<QString>(u""_qs) }) {
        EXPECT_EQ(send(u"Hi"_qs, u" \n"_qs, diagnostics), std::nullopt);
        ASSERT_FALSE(server.requests().isEmpty());
        // The second pass adds another request to the same server, so the newest is read here and
        // sentBody would fail.
        const QJsonObject body = QJsonDocument::fromJson(server.requests().last().body).object();
        EXPECT_EQ(body.value(u"email"_qs), QJsonValue(u""_qs));
        EXPECT_FALSE(body.contains(u"diagnostics"_qs));
        // The five are app, message, email, version and os; the full body in the test above has
        // diagnostics as a sixth.
        EXPECT_EQ(body.size(), 5);
    }
}

TEST_F(FeedbackClientTest, StatusesOutsideTwoHundredToTwoNinetyNineAreRejected)
{
    struct Row {
        int status;
        std::optional<FeedbackError> result;
    };
    // 299 is the last status accepted. A 301 counts as rejected like the 400 and 500, not as a
    // step towards another address.
    for (const Row row : { Row { 200, std::nullopt }, Row { 204, std::nullopt }, Row { 299, std::nullopt },
             Row { 301, FeedbackError::rejected }, Row { 400, FeedbackError::rejected },
             Row { 500, FeedbackError::rejected } }) {
        server.setReply("/api/feedback", { row.status, "" });
        EXPECT_EQ(send(u"Hi"_qs, {}, std::nullopt), row.result) << row.status;
    }
    NonHTTPClient nonHTTP;
    // The host is only a name to build the address from; this client answers by itself and
    // contacts nothing.
    EXPECT_EQ(send(u"Hi"_qs, {}, std::nullopt, configForSite(u"pennyloft.example"_qs), nonHTTP),
        FeedbackError::rejected);
}

TEST_F(FeedbackClientTest, NoAnswerIsUnreachable)
{
    // The inner block destroys the probe, which frees its port, so the later connection finds no
    // listener.
    QString closedHost;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedHost = u"127.0.0.1:%1"_qs.arg(probe.serverPort());
    }
    EXPECT_EQ(send(u"Hi"_qs, {}, std::nullopt, configForSite(closedHost), http), FeedbackError::unreachable);
}

TEST_F(FeedbackClientTest, WithoutASiteHostNothingIsSent)
{
    // The missing host is found before a request is made, yet the answer still comes through the
    // callback.
    EXPECT_EQ(send(u"Hi"_qs, {}, std::nullopt, configForSite(QString()), http), FeedbackError::notConfigured);
    EXPECT_TRUE(http.requests().isEmpty());
}

} // namespace
