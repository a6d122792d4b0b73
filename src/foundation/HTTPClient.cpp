/*
 * Keeps headers in a list searched from the front, ignoring the case of names, so a name set again
 * keeps its place and its first spelling.
 */
#include "HTTPClient.h"

void HTTPRequest::setHeader(const QByteArray &name, const QByteArray &value)
{
    for (auto &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
            header.second = value;
            return;
        }
    }
    headers.append({ name, value });
}

std::optional<QByteArray> HTTPRequest::header(const QByteArray &name) const
{
    for (const auto &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return std::nullopt;
}
