/*
 * Checks how a streamed AI reply reaches its consumer: text pieces in order, then a single end
 * with or without an error. A test typically sets a canned reply on a local HTTP server, starts a
 * stream through one of two helpers that pair a request builder with its event parser, and
 * compares what was heard with what was sent. The OpenAI-style stream may end with its body, the
 * Anthropic one needs a stop event. Signals arrive while a test spins the Qt event loop, so a
 * reply has to be set before the start, and a listener connected straight after it still hears
 * everything.
 */
#include "AIStreaming.h"
#include "AIPrinters.h"
#include "AIReplyStream.h"
#include "AnthropicClient.h"
#include "AnthropicStream.h"
#include "HTTP.h"
#include "LocalHTTPServer.h"
#include "OpenAICompatibleClient.h"
#include "OpenAIStream.h"
#include "QtPrinters.h"

#include <QNetworkAccessManager>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// What a consumer heard of one stream.
struct Heard {
    // Kept apart rather than joined, so that a test can check where one received signal ended and
    // the next began.
    QStringList pieces;
    // Counts finished signals, so a stream that ends twice shows as 2.
    int ends = 0;
    // Holds nullopt both before the end and after a normal one, so it means success only together
    // with ends == 1.
    std::optional<AIError> error;

    QString text() const { return pieces.join(QString()); }
};

// Owns the server, the network manager and the records of what was heard. The records build up
// over a test, one for each call of listen, and the last one belongs to the stream under test.
class AIStreamingTest : public ::testing::Test
{
protected:
    // Listens to `stream` and waits for its end.
    Heard finish(AIReplyStream *stream)
    {
        listen(stream);
        // The wait runs the event loop, which delivers the signals. On a timeout the check fails
        // without stopping, and the comparison of ends below fails too, since it is still 0.
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_heard.back().ends > 0; }, 30000)) << "the stream ends";
        // A moment more: a second end or a late piece would show here.
        QTest::qWait(20);
        const Heard heard = m_heard.back();
        EXPECT_EQ(heard.ends, 1);
        return heard;
    }

    // Starts a new record and fills it from the signals. Tests that expect no end call this
    // directly, because finish would wait for one.
    void listen(AIReplyStream *stream)
    {
        m_heard.push_back({});
        // The slots keep an index and not a reference: a later push_back may move the records to
        // new memory. With one earlier record the new index is 1 and stays valid.
        const size_t index = m_heard.size() - 1;
        QObject::connect(stream, &AIReplyStream::received, stream,
            [this, index](const QString &text) { m_heard[index].pieces << text; });
        // The stream is its own context object, so both connections go when it is deleted. The
        // error is read inside the slot, while the stream still exists.
        QObject::connect(stream, &AIReplyStream::finished, stream, [this, index, stream] {
            ++m_heard[index].ends;
            m_heard[index].error = stream->error();
        });
    }

    // The OpenAI-compatible client, at the local server.
    AIReplyStream *openAI(
        const QByteArray &path, const AIStreaming::Failure &failure = OpenAICompatibleClient::failure)
    {
        // The path is only the base of the address. The client appends the rest, so "/v1" is
        // requested as "/v1/chat/completions", and that is the path a test has to set its reply
        // on.
        const QString base = server.url(QString::fromUtf8(path)).toString();
        return AIStreaming::run(
            network,
            [base] {
                return OpenAICompatibleClient::urlRequest(
                    AIRequest::connectionTest(), u"sk-test"_qs, u"m"_qs, base);
            },
            OpenAIStream::event, failure, AIStreaming::End::atBodyEnd, &owner);
    }

    // The Anthropic request, sent to the local server instead of the provider.
    AIReplyStream *anthropic(const QByteArray &path)
    {
        // Unlike the base address above, this path is requested exactly as given, so replies are
        // set on the same string.
        const QUrl url = server.url(QString::fromUtf8(path));
        return AIStreaming::run(
            network,
            [url]() -> std::variant<HTTPRequest, AIError> {
                auto built = AnthropicClient::urlRequest(AIRequest::connectionTest(), u"sk-ant"_qs, u"m"_qs);
                // Only the address is swapped; method, headers and body stay as the client built
                // them, which lets a test check the key header. std::get throws if the builder
                // returned an error instead of a request.
                std::get<HTTPRequest>(built).url = url;
                return built;
            },
            AnthropicStream::event, AnthropicClient::failure, AIStreaming::End::atStopEvent, &owner);
    }

    // One server-sent event: a data line and the blank line that closes it. Without the second
    // newline the next event would join this one.
    static QByteArray data(const QByteArray &json) { return "data: " + json + "\n\n"; }
    // The text is pasted into the JSON without escaping, so it must not contain quotes,
    // backslashes or control characters. Raw UTF-8 bytes are fine.
    static QByteArray chunk(const QByteArray &text)
    {
        return data(R"({"choices":[{"delta":{"content":")" + text + R"("}}]})");
    }
    static QByteArray anthropicText(const QByteArray &text)
    {
        return data(R"({"type":"content_block_delta","index":0,"delta":{"type":"text_delta","text":")" + text
            + R"("}})");
    }

    LocalHTTPServer server;
    QNetworkAccessManager network;
    // Passed to the streams as their owner. Members are destroyed in reverse order, so it goes
    // before network and server, which are then still there for a request being dropped.
    QObject owner;
    std::vector<Heard> m_heard;
};

TEST_F(AIStreamingTest, PiecesSplitInsideLinesAndUTF8SequencesArriveWhole)
{
    // "Hé 👍🏽" and an event line, cut in the middle of a line, of "é" and of the emoji.
    const QByteArray stream = "event: x\r\n: comment\r\n" + chunk("H\xc3\xa9 ")
        + chunk("\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd") + "data:[DONE]\n\n" + chunk("after the end");
    // QByteArray::indexOf counts bytes, not characters, so adding 1 to 3 to these positions lands
    // inside a multi-byte sequence.
    const qsizetype e = stream.indexOf("\xc3\xa9");
    const qsizetype thumb = stream.indexOf("\xf0\x9f\x91\x8d");
    const qsizetype tone = stream.indexOf("\xf0\x9f\x8f\xbd");
    const qsizetype done = stream.indexOf("[DONE]");
    const QList<qsizetype> cuts { 5, 19, 20, e - 3, e + 1, thumb + 2, tone + 1, tone + 3, done - 2, done + 8,
        stream.size() };
    QList<QByteArray> chunks;
    qsizetype from = 0;
    for (const qsizetype cut : cuts) {
        chunks << stream.mid(from, cut - from);
        from = cut;
    }
    server.setReply("/v1/chat/completions", { 200, {}, "text/event-stream", false, chunks });
    const Heard heard = finish(openAI("/v1"));
    EXPECT_EQ(heard.error, std::nullopt);
    // One event gives one piece, however many chunks carried it. The text sent after [DONE] must
    // not show up as a third.
    EXPECT_EQ(heard.pieces, (QStringList { u"Hé "_qs, u"👍🏽"_qs }));
    ASSERT_EQ(server.requests().size(), 1);
    const LocalHTTPServer::Request &request = server.requests().first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/v1/chat/completions");
    EXPECT_EQ(request.header("Authorization"), "Bearer sk-test");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
}

TEST_F(AIStreamingTest, ABodyEndingWithoutDoneEndsNormallyAfterItsText)
{
    server.setReply("/v1/chat/completions", { 200, chunk("O") + chunk("K"), "text/event-stream" });
    const Heard heard = finish(openAI("/v1"));
    EXPECT_EQ(heard.error, std::nullopt);
    EXPECT_EQ(heard.text(), u"OK"_qs);
}

TEST_F(AIStreamingTest, AStreamCutBeforeItsEndIsANetworkError)
{
    const QByteArray sent = chunk("Hel");
    // The last value is 500 more than the bytes sent, so the connection ends before the promised
    // length. That sets this case apart from a body that merely lacks [DONE], which ends normally.
    server.setReply(
        "/v1/chat/completions", { 200, {}, "text/event-stream", false, { sent }, {}, sent.size() + 500 });
    const Heard heard = finish(openAI("/v1"));
    EXPECT_EQ(heard.pieces, QStringList { u"Hel"_qs });
    ASSERT_TRUE(heard.error.has_value());
    EXPECT_EQ(heard.error->kind(), AIError::Kind::network);
}

TEST_F(AIStreamingTest, AnAnthropicStreamEndsOnlyAtItsStopEvent)
{
    // Events without text, such as message_start and the end_turn delta, must add no piece and
    // must not end the stream. The text after message_stop must not be heard.
    const QByteArray whole = "event: message_start\n" + data(R"({"type":"message_start"})")
        + anthropicText("O") + anthropicText("K")
        + data(R"({"type":"message_delta","delta":{"stop_reason":"end_turn"}})")
        + data(R"({"type":"message_stop"})") + anthropicText("never");
    server.setReply("/complete", { 200, whole, "text/event-stream" });
    Heard heard = finish(anthropic("/complete"));
    EXPECT_EQ(heard.error, std::nullopt);
    EXPECT_EQ(heard.text(), u"OK"_qs);
    EXPECT_EQ(server.requests().first().header("x-api-key"), "sk-ant");

    // Cut before the stop: the text came, and then an error, not a quiet success.
    server.setReply("/cut", { 200, anthropicText("O"), "text/event-stream" });
    heard = finish(anthropic("/cut"));
    EXPECT_EQ(heard.text(), u"O"_qs);
    // The status was 200, so the error carries 200 with the general text. The same early end of
    // the body is a success for the OpenAI-style stream.
    EXPECT_EQ(heard.error, AIError::server(200, u"The AI service returned an error."_qs));
}

TEST_F(AIStreamingTest, EventsInsideASuccessfulStreamEndIt)
{
    // A stop_reason of "refusal" ends the stream with an error, where "end_turn" in the test above
    // does not. The piece before it stays delivered, and the "x" after it is dropped.
    server.setReply("/refusal",
        { 200,
            anthropicText("I") + data(R"({"type":"message_delta","delta":{"stop_reason":"refusal"}})")
                + anthropicText("x"),
            "text/event-stream" });
    Heard heard = finish(anthropic("/refusal"));
    EXPECT_EQ(heard.pieces, QStringList { u"I"_qs });
    EXPECT_EQ(heard.error, AIError::refused());
    EXPECT_EQ(heard.error->description(), u"The model declined this request."_qs);

    server.setReply(
        "/error", { 200, data(R"({"type":"error","error":{"type":"overloaded"}})"), "text/event-stream" });
    heard = finish(anthropic("/error"));
    // This error event has a type but no message, so the general text stands in. The OpenAI-style
    // event below has a message, and that is passed on.
    EXPECT_EQ(heard.error, AIError::server(200, u"The AI service returned an error."_qs));

    server.setReply("/v1/chat/completions",
        { 200, chunk("a") + data(R"({"error":{"message":"Quota exceeded"}})"), "text/event-stream" });
    heard = finish(openAI("/v1"));
    EXPECT_EQ(heard.error, AIError::server(200, u"Quota exceeded"_qs));
}

// Ending with the body is not enough for success: at least one event must have been understood. A
// web page sent with status 200 and an empty body both fail this.
TEST_F(AIStreamingTest, ASuccessfulReplyWithoutOneRecognisedEventIsAnError)
{
    server.setReply(
        "/v1/chat/completions", { 200, "<html><body>Welcome to the hotel Wi-Fi</body></html>", "text/html" });
    EXPECT_EQ(finish(openAI("/v1")).error, AIError::server(200, u"The AI service returned an error."_qs));
    server.setReply("/v1/chat/completions", { 200, "", "text/event-stream" });
    EXPECT_EQ(finish(openAI("/v1")).error, AIError::server(200, u"The AI service returned an error."_qs));
}

TEST_F(AIStreamingTest, FailedStatusesGoThroughTheClientsRule)
{
    // For 401 the client's own advice replaces the message from the body. For 500 the body's
    // message is used if it can be read as JSON, and otherwise a text naming the status.
    server.setReply("/v1/chat/completions", { 401, R"({"error":{"message":"Incorrect API key"}})" });
    EXPECT_EQ(
        finish(openAI("/v1")).error->description(), u"The API key was rejected. Check it in Settings."_qs);

    server.setReply("/v1/chat/completions", { 500, R"({"error":{"message":"Overloaded"}})" });
    EXPECT_EQ(finish(openAI("/v1")).error, AIError::server(500, u"Overloaded"_qs));

    server.setReply("/v1/chat/completions", { 500, "Internal Server Error", "text/plain" });
    EXPECT_EQ(finish(openAI("/v1")).error, AIError::server(500, u"The AI service returned 500."_qs));
}

TEST_F(AIStreamingTest, AnErrorBodyIsReadOnlyToItsFirst8192Bytes)
{
    // The repeating digits make a shifted or reordered read differ from the expected prefix, which
    // a body of one repeated letter would hide.
    QByteArray body;
    for (int i = 0; body.size() < 20000; ++i)
        body += QByteArray::number(i % 10);
    body.truncate(20000);
    server.setReply("/v1/chat/completions", { 500, body, "text/plain" });
    QByteArray received;
    int calls = 0;
    // Stands in for the client's failure rule to capture the bytes handed to it. It must run once,
    // with the capped body, and not once for each part that arrives.
    const Heard heard = finish(openAI("/v1", [&](int status, const QByteArray &bytes) {
        ++calls;
        received = bytes;
        return AIError::server(status, u"seen"_qs);
    }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(received, body.left(8192));
    EXPECT_EQ(heard.error, AIError::server(500, u"seen"_qs));
}

TEST_F(AIStreamingTest, ARedirectIsNotFollowedWhileTheKeyIsSent)
{
    // Following the redirect would send the request, with its Authorization header, to another
    // address. It would show here as a second entry in requests() and as a piece of text.
    server.setReply("/v1/chat/completions",
        { 307, "", "text/plain", false, {}, { { "Location", server.url(u"/elsewhere"_qs).toEncoded() } } });
    server.setReply("/elsewhere", { 200, chunk("stolen") });
    const Heard heard = finish(openAI("/v1"));
    EXPECT_EQ(heard.error, AIError::server(307, u"The AI service returned 307."_qs));
    EXPECT_TRUE(heard.pieces.isEmpty());
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().path, "/v1/chat/completions");
}

TEST_F(AIStreamingTest, NothingArrivesAfterACancel)
{
    // The reply sends one piece and then stays open, so the cancel falls in the middle of a
    // running stream.
    server.setReply(
        "/v1/chat/completions", { 200, {}, "text/event-stream", false, { chunk("first") }, {}, -1, true });
    AIReplyStream *stream = openAI("/v1");
    listen(stream);
    // Made before the cancel, so that a close that happens at once is recorded too.
    QSignalSpy closed(&server, &LocalHTTPServer::connectionClosed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_heard.back().pieces.isEmpty(); }, 30000));
    stream->cancel();
    // cancel takes effect before it returns, but finished is not emitted: ends is still 0 at the
    // bottom of the test.
    EXPECT_TRUE(stream->isFinished());
    // The connection goes; anything the server still manages to send is dropped.
    server.writeToOpenReplies(chunk("second") + "data: [DONE]\n\n");
    // wait reports only signals that arrive while it runs. If the close came earlier it returns
    // false, and the count decides.
    ASSERT_TRUE(closed.wait(30000) || closed.count() > 0) << "the request is aborted";
    QTest::qWait(50);
    EXPECT_EQ(m_heard.back().pieces, QStringList { u"first"_qs });
    EXPECT_EQ(m_heard.back().ends, 0);
}

TEST_F(AIStreamingTest, DroppingTheStreamAbortsTheRequest)
{
    server.setReply(
        "/v1/chat/completions", { 200, {}, "text/event-stream", false, { chunk("first") }, {}, -1, true });
    AIReplyStream *stream = openAI("/v1");
    QSignalSpy received(stream, &AIReplyStream::received);
    ASSERT_TRUE(received.wait(30000));
    QSignalSpy closed(&server, &LocalHTTPServer::connectionClosed);
    // Deleting without cancel must close the connection as well; otherwise the open reply would
    // keep it alive.
    delete stream;
    EXPECT_TRUE(closed.wait(30000) || closed.count() > 0);
}

// A consumer may delete the stream in what it hears, with more of the reply still to read.
TEST_F(AIStreamingTest, AConsumerMayDeleteTheStreamInsideItsOwnSignal)
{
    const QByteArray openAIReply = chunk("a") + chunk("b") + "data: [DONE]\n\n" + chunk("c");
    const QByteArray anthropicReply
        = anthropicText("a") + data(R"({"type":"error","error":{"message":"x"}})") + anthropicText("b");
    struct Case {
        const char *name;
        // A function rather than a stream, so that each request starts inside the loop, after the
        // replies below are set.
        std::function<AIReplyStream *()> start;
        bool onPiece;
    };
    const std::vector<Case> cases {
        { "on the first of several pieces", [&] { return openAI("/v1"); }, true },
        { "on the end by [DONE] with more lines after it", [&] { return openAI("/v1"); }, false },
        { "on the end by an error event", [&] { return anthropic("/error"); }, false },
        { "on the end of a stream that could not start",
            [&] { return AIReplyStream::failing(AIError::notConfigured(), &owner); }, false },
    };
    server.setReply("/v1/chat/completions", { 200, openAIReply, "text/event-stream" });
    server.setReply("/error", { 200, anthropicReply, "text/event-stream" });
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // Turns null when the stream is destroyed, which is what the wait below looks for.
        QPointer<AIReplyStream> stream = row.start();
        int heard = 0;
        // Deletes the sender while its signal is still being emitted, so the emitting code must
        // not touch the stream afterwards. A count of 2 would mean that reading went on, for
        // instance to "b" after "a".
        const auto drop = [&] {
            ++heard;
            delete stream.data();
        };
        if (row.onPiece)
            QObject::connect(stream, &AIReplyStream::received, &owner, drop);
        else
            QObject::connect(stream, &AIReplyStream::finished, &owner, drop);
        ASSERT_TRUE(QTest::qWaitFor([&] { return stream.isNull(); }, 30000));
        // The rest of the reply, if any, goes nowhere.
        QTest::qWait(50);
        EXPECT_EQ(heard, 1);
    }
}

TEST_F(AIStreamingTest, ABuilderFailureEndsTheStreamWithoutARequest)
{
    // An error from the builder reaches the consumer unchanged, through the same finished signal
    // as a failed request.
    Heard heard = finish(AIStreaming::run(
        network, [] { return std::variant<HTTPRequest, AIError>(AIError::notConfigured()); },
        OpenAIStream::event, OpenAICompatibleClient::failure, AIStreaming::End::atBodyEnd, &owner));
    EXPECT_EQ(heard.error, AIError::notConfigured());
    heard = finish(AIStreaming::run(
        network,
        []() -> std::variant<HTTPRequest, AIError> {
            // JSON has no NaN, so the body cannot be written and postJSON returns an error in
            // place of a request.
            return HTTP::postJSON(QUrl(u"https://x.example"_qs), { { u"n"_qs, qQNaN() } }, {}, 1);
        },
        OpenAIStream::event, OpenAICompatibleClient::failure, AIStreaming::End::atBodyEnd, &owner));
    EXPECT_EQ(heard.error->kind(), AIError::Kind::network);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(AIStreamingTest, ALineOverTheCapEndsTheStream)
{
    // The long line is 6 + 1048586 = 1048592 bytes, 16 more than 1 MiB. The text before it stays
    // delivered, and "b" is never reached.
    server.setReply("/v1/chat/completions",
        { 200, chunk("a") + "data: " + QByteArray(1024 * 1024 + 10, 'x') + "\n\n" + chunk("b"),
            "text/event-stream" });
    const Heard heard = finish(openAI("/v1"));
    EXPECT_EQ(heard.pieces, QStringList { u"a"_qs });
    EXPECT_EQ(heard.error, AIError::server(200, u"The AI service returned an error."_qs));
}

TEST_F(AIStreamingTest, NoServerIsANetworkError)
{
    // Listening on port 0 lets the system pick a free port. Once the probe closes, nothing listens
    // there and the connection is refused.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const QString base = u"http://127.0.0.1:%1/v1"_qs.arg(probe.serverPort());
    probe.close();
    const Heard heard = finish(AIStreaming::run(
        network,
        [base] {
            return OpenAICompatibleClient::urlRequest(AIRequest::connectionTest(), u"k"_qs, u"m"_qs, base);
        },
        OpenAIStream::event, OpenAICompatibleClient::failure, AIStreaming::End::atBodyEnd, &owner));
    ASSERT_TRUE(heard.error.has_value());
    EXPECT_EQ(heard.error->kind(), AIError::Kind::network);
    EXPECT_TRUE(heard.error->description().startsWith(u"Couldn't reach the AI service. "_qs));
}

} // namespace
