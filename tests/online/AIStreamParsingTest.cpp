/*
 * Checks how a streamed AI reply is taken apart, one stage at a time and without a network. Bytes
 * are first cut into lines, a line then yields its payload, and the payload becomes one event by
 * the rules of the provider it came from. The message taken from an error body is checked on its
 * own at the end. Throughout, input that is not strict JSON is passed over or replaced by a
 * fallback, never repaired. The provider rules are tables of named cases, so a new rule is usually
 * a new row.
 */
#include "AIPrinters.h"
#include "AIStreaming.h"
#include "AnthropicStream.h"
#include "LineBuffer.h"
#include "OpenAIStream.h"
#include "QtPrinters.h"
#include "SSE.h"

#include <gtest/gtest.h>

namespace {

using Kind = AIStreamEvent::Kind;

struct PayloadCase {
    const char *name;
    const char *line;
    const char *payload; // nullptr: none
};

class SSEPayload : public ::testing::TestWithParam<PayloadCase>
{
};

// Both outcomes are checked exactly: a line without a payload must give no value at all, which is
// different from an empty string.
TEST_P(SSEPayload, IsTheTrimmedTextAfterData)
{
    const PayloadCase &row = GetParam();
    const std::optional<QString> payload = SSE::payload(QString::fromUtf8(row.line));
    if (row.payload)
        EXPECT_EQ(payload, QString::fromUtf8(row.payload));
    else
        EXPECT_EQ(payload, std::nullopt);
}

// The field name must be "data:" in lower case at the very start of the line, while the blank
// after it is optional. Blanks and tabs around the payload are removed, and if nothing remains, as
// with "data:   ", the line counts as having no payload.
INSTANTIATE_TEST_SUITE_P(Lines, SSEPayload,
    ::testing::Values(PayloadCase { "DataWithABlank", "data: {\"a\":1}", "{\"a\":1}" },
        PayloadCase { "DataWithoutABlank", "data:{\"a\":1}", "{\"a\":1}" },
        PayloadCase { "DoneWithBlanksAndTabsAround", "data: \t [DONE] \t", "[DONE]" },
        PayloadCase { "AnEventNameLine", "event: content_block_delta", nullptr },
        PayloadCase { "AComment", ": keep-alive", nullptr }, PayloadCase { "ABlankLine", "", nullptr },
        PayloadCase { "AnEmptyPayload", "data:   ", nullptr },
        PayloadCase { "DataNotAtTheStart", " data: x", nullptr },
        PayloadCase { "UpperCaseData", "DATA: x", nullptr },
        PayloadCase { "AnotherField", "id: 7", nullptr }),
    [](const auto &row) { return std::string(row.param.name); });

// Valid JSON of another kind is turned away just like broken text. "[DONE]" is not JSON at all, so
// a provider that ends its stream with it has to recognise the text itself, before or apart from
// this parsing.
TEST(SSEObject, OnlyATopLevelObjectCounts)
{
    EXPECT_TRUE(SSE::object(u"{\"type\":\"x\"}"_qs).has_value());
    EXPECT_EQ(SSE::object(u"[1,2]"_qs), std::nullopt);
    EXPECT_EQ(SSE::object(u"42"_qs), std::nullopt);
    EXPECT_EQ(SSE::object(u"\"text\""_qs), std::nullopt);
    EXPECT_EQ(SSE::object(u"null"_qs), std::nullopt);
    EXPECT_EQ(SSE::object(u"[DONE]"_qs), std::nullopt);
    EXPECT_EQ(SSE::object(u"{broken"_qs), std::nullopt);
}

// One shape serves both providers' tables. The same payload can mean different things to each:
// "[DONE]" ends an OpenAI-style stream and is ignored in an Anthropic one.
struct EventCase {
    const char *name;
    const char *payload;
    AIStreamEvent expected;
};

// Without this, GoogleTest would print a failing row as raw bytes instead of its name.
void PrintTo(const EventCase &row, std::ostream *out)
{
    *out << row.name;
}

class AnthropicEvents : public ::testing::TestWithParam<EventCase>
{
};

// The payload is the only input, so a row cannot depend on the rows before it.
TEST_P(AnthropicEvents, MeanWhatTheTableSays)
{
    EXPECT_EQ(AnthropicStream::event(QString::fromUtf8(GetParam().payload)), GetParam().expected);
}

// Expected by both tables where an error arrives without a message worth showing, whether it is
// missing or blank.
const QString generic = u"The AI service returned an error."_qs;

// What is not recognised is ignored, not treated as a failure, so a new event type does not break
// a running reply. An error event is the opposite: it fails the stream even when its details are
// missing or of the wrong type. Text keeps its leading blank, as in " Hé", because pieces are
// joined to the words before them. Of the stop reasons here only "refusal" counts; "end_turn" is
// passed over, and the end comes from message_stop.
INSTANTIATE_TEST_SUITE_P(Payloads, AnthropicEvents,
    ::testing::Values(
        EventCase { "TextDelta",
            R"({"type":"content_block_delta","delta":{"type":"text_delta","text":" Hé 👍🏽"}})",
            AIStreamEvent::textPiece(u" Hé 👍🏽"_qs) },
        EventCase { "EmptyTextDelta",
            R"({"type":"content_block_delta","delta":{"type":"text_delta","text":""}})",
            AIStreamEvent::ignore() },
        EventCase { "AnotherDeltaType",
            R"({"type":"content_block_delta","delta":{"type":"input_json_delta","partial_json":"{"}})",
            AIStreamEvent::ignore() },
        EventCase { "NonStringText",
            R"({"type":"content_block_delta","delta":{"type":"text_delta","text":5}})",
            AIStreamEvent::ignore() },
        EventCase { "DeltaWithoutDelta", R"({"type":"content_block_delta"})", AIStreamEvent::ignore() },
        EventCase { "Refusal", R"({"type":"message_delta","delta":{"stop_reason":"refusal"}})",
            AIStreamEvent::refused() },
        EventCase { "AnotherStopReason", R"({"type":"message_delta","delta":{"stop_reason":"end_turn"}})",
            AIStreamEvent::ignore() },
        EventCase { "Stop", R"({"type":"message_stop"})", AIStreamEvent::done() },
        EventCase { "ErrorWithMessage",
            R"({"type":"error","error":{"type":"overloaded_error","message":"Overloaded"}})",
            AIStreamEvent::failure(u"Overloaded"_qs) },
        EventCase { "ErrorWithoutMessage", R"({"type":"error","error":{"type":"x"}})",
            AIStreamEvent::failure(generic) },
        EventCase { "ErrorWithABlankMessage", R"({"type":"error","error":{"message":"  "}})",
            AIStreamEvent::failure(generic) },
        EventCase {
            "ErrorThatIsAString", R"({"type":"error","error":"bad"})", AIStreamEvent::failure(generic) },
        EventCase { "ErrorMissing", R"({"type":"error"})", AIStreamEvent::failure(generic) },
        EventCase { "UnlistedType", R"({"type":"ping"})", AIStreamEvent::ignore() },
        EventCase { "TypeNotAString", R"({"type":7})", AIStreamEvent::ignore() },
        EventCase { "NoType", R"({"delta":{}})", AIStreamEvent::ignore() },
        EventCase { "DoneIsNotJSONHere", "[DONE]", AIStreamEvent::ignore() },
        EventCase { "NotJSON", "hello", AIStreamEvent::ignore() },
        // Broken JSON is passed over whole, whatever a lenient reader would make of it.
        EventCase { "AnUnknownEscape",
            R"({"type":"content_block_delta","delta":{"type":"text_delta","text":"a\q"}})",
            AIStreamEvent::ignore() },
        EventCase { "ARawTabInAString",
            "{\"type\":\"content_block_delta\",\"delta\":{\"type\":\"text_delta\",\"text\":\"a\tb\"}}",
            AIStreamEvent::ignore() },
        EventCase { "AnErrorWithARawLineBreak", "{\"type\":\"error\",\"error\":{\"message\":\"x\ny\"}}",
            AIStreamEvent::ignore() },
        EventCase { "AStopAfterAnUnknownEscape", R"({"type":"message_stop","note":"\x41"})",
            AIStreamEvent::ignore() },
        EventCase { "ATrailingComma", R"({"type":"message_stop",})", AIStreamEvent::ignore() },
        EventCase { "EscapesTheStandardHas",
            R"({"type":"content_block_delta","delta":{"type":"text_delta","text":"\"\\\/\b\f\n\r\t\u00e9"}})",
            AIStreamEvent::textPiece(u"\"\\/\b\f\n\r\t\u00e9"_qs) }),
    [](const auto &row) { return std::string(row.param.name); });

class OpenAIEvents : public ::testing::TestWithParam<EventCase>
{
};

// The whole payload goes in as text, since the end marker of this format is not JSON.
TEST_P(OpenAIEvents, MeanWhatTheTableSays)
{
    EXPECT_EQ(OpenAIStream::event(QString::fromUtf8(GetParam().payload)), GetParam().expected);
}

// Only the first choice supplies text, yet the later ones must be objects too: [{…"a"…},7] is
// ignored whole, although its first entry is good. An error counts only as an object. A string
// there is passed over, and if choices stand beside it their text is still used, unlike in the
// Anthropic table, where a string error is a failure. The last rows fix the strictness: an index
// of 01 spoils the payload, while -0.5e+3 and white space between tokens are fine.
INSTANTIATE_TEST_SUITE_P(Payloads, OpenAIEvents,
    ::testing::Values(EventCase { "Done", "[DONE]", AIStreamEvent::done() },
        EventCase {
            "Content", R"({"choices":[{"delta":{"content":"OK"}}]})", AIStreamEvent::textPiece(u"OK"_qs) },
        EventCase { "OnlyTheFirstChoice",
            R"({"choices":[{"delta":{"content":"a"}},{"delta":{"content":"b"}}]})",
            AIStreamEvent::textPiece(u"a"_qs) },
        EventCase { "EmptyContent", R"({"choices":[{"delta":{"content":""}}]})", AIStreamEvent::ignore() },
        EventCase { "NullContent", R"({"choices":[{"delta":{"content":null,"role":"assistant"}}]})",
            AIStreamEvent::ignore() },
        EventCase { "NoDelta", R"({"choices":[{"finish_reason":"stop"}]})", AIStreamEvent::ignore() },
        EventCase { "EmptyChoices", R"({"choices":[]})", AIStreamEvent::ignore() },
        EventCase {
            "ChoicesNotAnArray", R"({"choices":{"delta":{"content":"x"}}})", AIStreamEvent::ignore() },
        EventCase { "ErrorObjectWithMessage", R"({"error":{"message":"Rate limited"}})",
            AIStreamEvent::failure(u"Rate limited"_qs) },
        EventCase { "ErrorObjectWithoutMessage", R"({"error":{"code":1}})", AIStreamEvent::failure(generic) },
        EventCase {
            "ErrorObjectWithAnEmptyMessage", R"({"error":{"message":""}})", AIStreamEvent::failure(generic) },
        EventCase { "ErrorStringIsPassedOver", R"({"error":"bad"})", AIStreamEvent::ignore() },
        EventCase { "ErrorStringBesideChoices", R"({"error":"bad","choices":[{"delta":{"content":"x"}}]})",
            AIStreamEvent::textPiece(u"x"_qs) },
        EventCase { "DoneIsExact", "[DONE] more", AIStreamEvent::ignore() },
        EventCase { "NotJSON", "<html>", AIStreamEvent::ignore() },
        EventCase { "ALaterChoiceThatIsNotAnObject", R"({"choices":[{"delta":{"content":"a"}},7]})",
            AIStreamEvent::ignore() },
        EventCase { "ANullChoiceAfterTheFirst", R"({"choices":[{"delta":{"content":"a"}},null]})",
            AIStreamEvent::ignore() },
        EventCase { "AnUnknownEscapeInTheContent", R"({"choices":[{"delta":{"content":"\q"}}]})",
            AIStreamEvent::ignore() },
        EventCase { "ARawTabInTheContent", "{\"choices\":[{\"delta\":{\"content\":\"a\tb\"}}]}",
            AIStreamEvent::ignore() },
        EventCase { "AnErrorWithAnUnknownEscape", R"({"error":{"message":"Rate \limited"}})",
            AIStreamEvent::ignore() },
        EventCase { "ALeadingZero", R"({"choices":[{"delta":{"content":"a"},"index":01}]})",
            AIStreamEvent::ignore() },
        EventCase { "NumbersAndSpacesTheStandardHas",
            " {\"choices\" :\r\n[ {\"index\":-0.5e+3,\"delta\":{\"content\":\"a\"}} ] }\t",
            AIStreamEvent::textPiece(u"a"_qs) }),
    [](const auto &row) { return std::string(row.param.name); });

// Every way of cutting the bytes into two pieces gives the same lines.
TEST(LineBuffer, SplitsOnCRLFLFAndLoneCRWhereverThePiecesBreak)
{
    // Holds each kind of ending. "\r\n" is one ending, so "\r\n\r\n" gives one blank line.
    // "\r\r\n" is a lone CR followed by a CRLF, so it ends "data: d" and then gives a blank line.
    // The last line has no ending.
    const QByteArray bytes
        = "data: a\r\n\r\ndata: \xc3\xa9\xf0\x9f\x91\x8d\rdata: c\n\ndata: d\r\r\ndata: last";
    const QList<QByteArray> expected { "data: a", "", "data: \xc3\xa9\xf0\x9f\x91\x8d", "data: c", "",
        "data: d", "", "data: last" };
    // Both ends are included, so one of the pieces may be empty. The hard cuts are those between
    // CR and LF, where the LF opening the second piece must not add a blank line, and those inside
    // the two- and four-byte characters, whose halves must join again.
    for (qsizetype cut = 0; cut <= bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        LineBuffer buffer;
        QList<QByteArray> lines = buffer.feed(bytes.left(cut));
        lines += buffer.feed(bytes.mid(cut));
        // A line still open at the end of the input is handed out only here.
        if (const std::optional<QByteArray> last = buffer.finish())
            lines.append(*last);
        EXPECT_EQ(lines, expected);
    }
    // One byte at a time.
    LineBuffer buffer;
    // Now no CRLF and no multi-byte character ever arrives whole, so the buffer must carry its
    // state across every call.
    QList<QByteArray> lines;
    for (const char byte : bytes)
        lines += buffer.feed(QByteArray(1, byte));
    lines.append(buffer.finish().value_or("missing"));
    EXPECT_EQ(lines, expected);
}

TEST(LineBuffer, ALineOverTheCapOverflowsAndGivesNothingMore)
{
    LineBuffer buffer;
    // The limit is inclusive and does not count the line ending: a line of exactly lineLimit bytes
    // is still delivered.
    EXPECT_EQ(buffer.feed(QByteArray(LineBuffer::lineLimit, 'x') + "\n"),
        QList<QByteArray> { QByteArray(LineBuffer::lineLimit, 'x') });
    EXPECT_FALSE(buffer.overflowed());
    // Arriving in pieces, without a line ending yet.
    EXPECT_TRUE(buffer.feed(QByteArray(LineBuffer::lineLimit, 'y')).isEmpty());
    // Exactly lineLimit bytes are now waiting, which is still allowed.
    EXPECT_FALSE(buffer.overflowed());
    // One byte more passes the limit, and the overflow is noticed at once, without waiting for a
    // line ending.
    EXPECT_TRUE(buffer.feed("y").isEmpty());
    EXPECT_TRUE(buffer.overflowed());
    // The overflow is final. The line ending does not start the buffer afresh, and even the
    // complete line "data: after" is dropped.
    EXPECT_TRUE(buffer.feed("\ndata: after\n").isEmpty());
    EXPECT_EQ(buffer.finish(), std::nullopt);
}

// The message is looked for only under "error", either as its "message" or as the value itself
// when that is a string. An object without it, a top-level array, an empty body or a page of HTML
// gives the fallback, so the user always gets a sentence.
TEST(AIStreamingMessage, TakesTheProvidersMessageOrTheFallback)
{
    const QString fallback = u"The AI service returned 500."_qs;
    EXPECT_EQ(AIStreaming::message(R"({"error":{"message":"Overloaded"}})", fallback), u"Overloaded"_qs);
    EXPECT_EQ(AIStreaming::message(R"({"error":{"message":""}})", fallback), fallback);
    // In the raw literal the \n is a JSON escape, so the text is valid and decodes to a blank and
    // a line break. It is refused for being blank, not for being broken.
    EXPECT_EQ(AIStreaming::message(R"({"error":" \n"})", fallback), fallback);
    EXPECT_EQ(AIStreaming::message(R"({"error":"plain words"})", fallback), u"plain words"_qs);
    EXPECT_EQ(AIStreaming::message(R"({"error":{"code":1}})", fallback), fallback);
    EXPECT_EQ(AIStreaming::message(R"({"message":"elsewhere"})", fallback), fallback);
    EXPECT_EQ(AIStreaming::message("", fallback), fallback);
    EXPECT_EQ(AIStreaming::message("null", fallback), fallback);
    EXPECT_EQ(AIStreaming::message(R"([{"error":"x"}])", fallback), fallback);
    EXPECT_EQ(AIStreaming::message("<html>Bad gateway</html>", fallback), fallback);
    // Broken JSON gives the fallback, not what a lenient reader would guess.
    EXPECT_EQ(AIStreaming::message(R"({"error":{"message":"Over\loaded"}})", fallback), fallback);
    // Here the C++ compiler turns \t into a real tab inside the JSON string, which the standard
    // forbids unescaped. The same holds for the bell character below.
    EXPECT_EQ(AIStreaming::message("{\"error\":\"tab\there\"}", fallback), fallback);
    EXPECT_EQ(AIStreaming::message("{\"error\":\"bell\x07\"}", fallback), fallback);
    EXPECT_EQ(AIStreaming::message(R"({"error":"\u00e9t\u00e9"})", fallback), u"été"_qs);
    EXPECT_EQ(AIStreaming::statusSentence(502), u"The AI service returned 502."_qs);
    // The number is written without a thousands separator, which a formatter following the locale
    // could have put in.
    EXPECT_EQ(AIStreaming::statusSentence(10000), u"The AI service returned 10000."_qs);
}

} // namespace
