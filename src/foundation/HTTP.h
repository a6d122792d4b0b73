#pragma once

#include "HTTPClient.h"

#include <QVariantMap>

#include <stdexcept>

// The request body could not be written as JSON.
class JSONEncodingError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

namespace HTTP {

HTTPRequest get(const QUrl &url, double timeoutSeconds);
// A GET whose reply may hold at most `maxReplyBytes`; a longer one fails as TooLarge.
HTTPRequest get(const QUrl &url, double timeoutSeconds, qint64 maxReplyBytes);

// Throws JSONEncodingError, before any request exists, when `body` holds a value JSON
// cannot carry (a non-finite number, an object of no JSON type).
HTTPRequest postJSON(const QUrl &url, const QVariantMap &body,
    const QList<QPair<QByteArray, QByteArray>> &headers, double timeoutSeconds);

} // namespace HTTP
