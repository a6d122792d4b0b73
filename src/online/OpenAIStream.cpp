#include "OpenAIStream.h"

#include "SSE.h"

#include <QJsonArray>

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
    const QJsonArray choices = object->value(u"choices").toArray();
    if (choices.isEmpty())
        return AIStreamEvent::ignore();
    const QJsonValue content = choices.first().toObject().value(u"delta").toObject().value(u"content");
    if (content.isString() && !content.toString().isEmpty())
        return AIStreamEvent::textPiece(content.toString());
    return AIStreamEvent::ignore();
}

} // namespace OpenAIStream
