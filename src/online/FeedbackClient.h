#pragma once

#include "FeedbackError.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

class HTTPClient;
class QObject;
struct AppConfig;

// Posts one piece of feedback to the maker's site as a JSON object of texts. Keeps nothing, retries
// nothing.
namespace FeedbackClient {

constexpr double timeoutSeconds = 20;

// None on success.
using Completion = std::function<void(std::optional<FeedbackError>)>;

// `done` runs once, after this call has returned, unless `context` is destroyed first. The message is
// sent as it is; the e-mail trimmed; the diagnostics only when there are some.
void send(const QString &message, const QString &email, const std::optional<QString> &diagnostics,
    const AppConfig &config, HTTPClient &http, QObject *context, Completion done);

QVariantMap payload(const QString &message, const QString &email, const std::optional<QString> &diagnostics,
    const AppConfig &config, const QString &os);

} // namespace FeedbackClient
