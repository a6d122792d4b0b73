/*
 * Builds GET and POST requests as plain values and sends nothing itself. A POST body is first
 * walked recursively to reject what JSON cannot hold, then written as compact JSON into the
 * request.
 */
#include "HTTP.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace HTTP {

namespace {

// Lists and maps are entered recursively, so one bad value at any depth rejects the whole body by
// exception. A null or invalid variant passes, since JSON has null.
void requireJSONCompatible(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::QString:
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        // JSON has no NaN or infinity, and Qt would quietly write null in their place.
        if (!std::isfinite(value.toDouble()))
            throw JSONEncodingError("a number in the body is not finite");
        return;
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        for (const QVariant &item : value.toList())
            requireJSONCompatible(item);
        return;
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            requireJSONCompatible(it.value());
        return;
    }
    default:
        // Types not listed above, such as QByteArray or QDateTime, end here, so the caller must
        // turn them into text first.
        throw JSONEncodingError(std::string("a value of type ") + value.typeName() + " has no JSON form");
    }
}

} // namespace

HTTPRequest get(const QUrl &url, double timeoutSeconds)
{
    HTTPRequest request;
    request.url = url;
    request.method = "GET";
    request.timeoutSeconds = timeoutSeconds;
    return request;
}

HTTPRequest get(const QUrl &url, double timeoutSeconds, qint64 maxReplyBytes)
{
    HTTPRequest request = get(url, timeoutSeconds);
    request.maxReplyBytes = maxReplyBytes;
    return request;
}

HTTPRequest postJSON(const QUrl &url, const QVariantMap &body,
    const QList<QPair<QByteArray, QByteArray>> &headers, double timeoutSeconds)
{
    requireJSONCompatible(QVariant(body));
    HTTPRequest request;
    request.url = url;
    request.method = "POST";
    // Set before the caller's headers, so a "content-type" among those replaces this value instead
    // of adding a second header.
    request.setHeader("Content-Type", "application/json");
    for (const auto &[name, value] : headers)
        request.setHeader(name, value);
    request.body = QJsonDocument(QJsonObject::fromVariantMap(body)).toJson(QJsonDocument::Compact);
    request.timeoutSeconds = timeoutSeconds;
    return request;
}

} // namespace HTTP
