#include "SSE.h"

#include <QJsonDocument>

namespace SSE {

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
    return line.mid(start, end - start);
}

std::optional<QJsonObject> object(const QString &payload)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(payload.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

QString genericError()
{
    return QStringLiteral("The AI service returned an error.");
}

QString messageOr(const QJsonValue &message, const QString &fallback)
{
    return message.isString() && !message.toString().trimmed().isEmpty() ? message.toString() : fallback;
}

} // namespace SSE
