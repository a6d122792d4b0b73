/*
 * Turns one JSON payload into an event according to its type string; unreadable payloads and
 * unknown types are ignored, so they do not end a reply.
 */
#include "AnthropicStream.h"

#include "SSE.h"

namespace AnthropicStream {

AIStreamEvent event(const QString &payload)
{
    const std::optional<QJsonObject> object = SSE::object(payload);
    if (!object)
        return AIStreamEvent::ignore();
    const QJsonValue type = object->value(u"type");
    if (!type.isString())
        return AIStreamEvent::ignore();
    // A missing delta becomes an empty object, so the lookups below simply find nothing.
    const QJsonObject delta = object->value(u"delta").toObject();
    const QString name = type.toString();
    if (name == u"content_block_delta") {
        const QJsonValue text = delta.value(u"text");
        if (delta.value(u"type").toString() == u"text_delta" && text.isString() && !text.toString().isEmpty())
            return AIStreamEvent::textPiece(text.toString());
        return AIStreamEvent::ignore();
    }
    // Other stop reasons are ignored, as the reply is complete only at message_stop.
    if (name == u"message_delta")
        return delta.value(u"stop_reason").toString() == u"refusal" ? AIStreamEvent::refused()
                                                                    : AIStreamEvent::ignore();
    if (name == u"message_stop")
        return AIStreamEvent::done();
    // An error event without a usable message still ends the reply, with the generic text.
    if (name == u"error") {
        const QJsonValue message = object->value(u"error").toObject().value(u"message");
        return AIStreamEvent::failure(SSE::messageOr(message, SSE::genericError()));
    }
    return AIStreamEvent::ignore();
}

} // namespace AnthropicStream
