/*
 * Sorts one stream payload into an event: the end marker first, then a provider error, then a
 * piece of text. Whatever fits none of these is ignored, so an unfamiliar chunk does not end the
 * stream as a failure.
 */
#include "OpenAIStream.h"

#include "SSE.h"

#include <QJsonArray>

#include <algorithm>

namespace OpenAIStream {

AIStreamEvent event(const QString &payload)
{
    if (payload == u"[DONE]")
        return AIStreamEvent::done();
    const std::optional<QJsonObject> object = SSE::object(payload);
    if (!object)
        return AIStreamEvent::ignore();
    const QJsonValue error = object->value(u"error");
    if (error.isObject()) {
        const QJsonValue message = error.toObject().value(u"message");
        return AIStreamEvent::failure(SSE::messageOr(message, SSE::genericError()));
    }
    // An array of objects, or none at all: one odd element makes the whole array of another shape.
    const QJsonArray choices = object->value(u"choices").toArray();
    const bool allObjects = std::all_of(
        choices.cbegin(), choices.cend(), [](const QJsonValue &choice) { return choice.isObject(); });
    if (choices.isEmpty() || !allObjects)
        return AIStreamEvent::ignore();
    // Qt gives an empty object or an undefined value for a missing member, so a chunk without
    // delta or content falls through to ignore. Only the first choice is read.
    const QJsonValue content = choices.first().toObject().value(u"delta").toObject().value(u"content");
    if (content.isString() && !content.toString().isEmpty())
        return AIStreamEvent::textPiece(content.toString());
    return AIStreamEvent::ignore();
}

} // namespace OpenAIStream
