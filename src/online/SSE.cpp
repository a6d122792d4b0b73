/*
 * Takes the payload out of an event line and reads it as JSON in two passes. A small
 * recursive-descent recogniser first checks the bytes against the grammar without building
 * anything, and only bytes it accepts reach Qt's reader. The helpers for error texts serve parsers
 * that report a provider's failure.
 */
#include "SSE.h"

#include <cctype>
#include <cstring>

namespace SSE {

namespace {

// A recogniser of the JSON grammar: it checks, Qt's reader then reads.
class Grammar
{
public:
    // Keeps pointers into the bytes, not a copy, so the array must outlive the recogniser.
    explicit Grammar(const QByteArray &bytes)
        : m_at(bytes.constData())
        , m_end(bytes.constData() + bytes.size())
    { }

    bool isDocument()
    {
        skipSpace();
        if (!value(0))
            return false;
        skipSpace();
        // Anything left after the one value, as in "{} x", makes the bytes no document.
        return m_at == m_end;
    }

private:
    // Deeper than this is not an event a provider sends, and the stack stays small.
    static constexpr int depthLimit = 512;

    bool value(int depth)
    {
        // The outermost value has depth 0 and each container adds one, so a value may sit inside
        // at most 512 containers. The limit bounds the recursion.
        if (m_at == m_end || depth > depthLimit)
            return false;
        switch (*m_at) {
        case '{':
            return container(depth + 1, '}');
        case '[':
            return container(depth + 1, ']');
        case '"':
            return string();
        case 't':
            return literal("true");
        case 'f':
            return literal("false");
        case 'n':
            return literal("null");
        default:
            return number();
        }
    }

    // An object's members ("key": value) or an array's elements, up to `close`.
    bool container(int depth, char close)
    {
        ++m_at;
        skipSpace();
        // The empty container is settled here, because inside the loop a value must follow: "[1,]"
        // fails when the value after the comma turns out to be the closing bracket.
        if (take(close))
            return true;
        do {
            skipSpace();
            if (close == '}') {
                if (m_at == m_end || *m_at != '"' || !string())
                    return false;
                skipSpace();
                if (!take(':'))
                    return false;
                skipSpace();
            }
            if (!value(depth))
                return false;
            skipSpace();
        } while (take(','));
        return take(close);
    }

    // Expects m_at on the opening quote, which both callers have checked.
    bool string()
    {
        ++m_at;
        while (m_at != m_end) {
            // Where char is signed, bytes of a UTF-8 sequence would be negative and fail the
            // control-character test below without this cast.
            const auto c = static_cast<unsigned char>(*m_at++);
            if (c == '"')
                return true;
            if (c < 0x20)
                return false;
            if (c != '\\')
                continue;
            if (m_at == m_end)
                return false;
            const char escaped = *m_at++;
            if (escaped == 'u') {
                for (int i = 0; i < 4; ++i) {
                    if (m_at == m_end || !std::isxdigit(static_cast<unsigned char>(*m_at++)))
                        return false;
                }
            } else if (!std::strchr("\"\\/bfnrt", escaped) || escaped == '\0') {
                // strchr also finds the terminating zero of its list, so an escaped zero byte has
                // to be refused separately.
                return false;
            }
        }
        return false;
    }

    bool number()
    {
        take('-');
        // After a leading 0 the integer part is over. For "01" this method succeeds at the 0, and
        // the caller then refuses the 1 it finds where a comma, a closing mark or the end should
        // be.
        if (take('0')) {
            // No leading zeros.
        } else if (!digits()) {
            return false;
        }
        if (take('.') && !digits())
            return false;
        if (take('e') || take('E')) {
            if (!take('+'))
                take('-');
            if (!digits())
                return false;
        }
        return true;
    }

    bool digits()
    {
        const char *start = m_at;
        while (m_at != m_end && *m_at >= '0' && *m_at <= '9')
            ++m_at;
        return m_at != start;
    }

    bool literal(const char *word)
    {
        const auto length = static_cast<qsizetype>(std::strlen(word));
        // The length is compared first so that memcmp does not read past the end for a cut-off
        // word such as "tru".
        if (m_end - m_at < length || std::memcmp(m_at, word, size_t(length)) != 0)
            return false;
        m_at += length;
        return true;
    }

    // Moves on only when the character matches, so a caller can try one alternative after another
    // at the same place.
    bool take(char c)
    {
        if (m_at == m_end || *m_at != c)
            return false;
        ++m_at;
        return true;
    }

    void skipSpace()
    {
        while (m_at != m_end && (*m_at == ' ' || *m_at == '\t' || *m_at == '\n' || *m_at == '\r'))
            ++m_at;
    }

    const char *m_at;
    const char *m_end;
};

} // namespace

std::optional<QString> payload(const QString &line)
{
    static const QString prefix = QStringLiteral("data:");
    if (!line.startsWith(prefix))
        return std::nullopt;
    const auto isBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype start = prefix.size();
    qsizetype end = line.size();
    while (start < end && isBlank(line[start]))
        ++start;
    while (end > start && isBlank(line[end - 1]))
        --end;
    if (start == end)
        return std::nullopt;
    // For "data: hi" the start moves from 5 to 6 and the end stays at 8, which gives "hi".
    return line.mid(start, end - start);
}

std::optional<QJsonObject> object(const QString &payload)
{
    const std::optional<QJsonDocument> document = strictDocument(payload.toUtf8());
    if (!document || !document->isObject())
        return std::nullopt;
    return document->object();
}

std::optional<QJsonDocument> strictDocument(const QByteArray &bytes)
{
    if (!Grammar(bytes).isDocument())
        return std::nullopt;
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Qt's reader may still refuse bytes that passed the grammar, so its own error counts too.
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return document;
}

QString genericError()
{
    return QStringLiteral("The AI service returned an error.");
}

QString messageOr(const QJsonValue &message, const QString &fallback)
{
    // Trimming serves only the test; the message is returned with its blanks.
    return message.isString() && !message.toString().trimmed().isEmpty() ? message.toString() : fallback;
}

} // namespace SSE
