#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <optional>

// The reader of one server-sent-events line and of its JSON payload.
namespace SSE {

// The text after "data:" at the very start of the line, trimmed of blanks and tabs; none for any other
// line and for an empty payload.
std::optional<QString> payload(const QString &line);

// The payload's top-level JSON object; none when it is not JSON or not an object.
std::optional<QJsonObject> object(const QString &payload);

// The document of `bytes` only when they are JSON as its standard has it. Qt's reader also takes an
// unknown escape ("\q") or a raw control character inside a string and reads on; a provider never sends
// either whole, so such bytes are as unreadable as any other broken event.
std::optional<QJsonDocument> strictDocument(const QByteArray &bytes);

// The common sentence of a provider error that carries no message of its own.
QString genericError();
// The provider's message when it is a text with something in it, else `fallback`: a blank one would
// show the user nothing.
QString messageOr(const QJsonValue &message, const QString &fallback);

} // namespace SSE
