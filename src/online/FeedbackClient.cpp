/*
 * Builds the feedback body, posts it and reduces the result to a FeedbackError or none. A missing
 * site address or a body that cannot be encoded is reported through a zero timer, without
 * involving the client.
 */
#include "FeedbackClient.h"

#include "AppConfig.h"
#include "HTTP.h"
#include "HTTPClient.h"
#include "Platform.h"

#include <QTimer>

namespace FeedbackClient {

QVariantMap payload(const QString &message, const QString &email, const std::optional<QString> &diagnostics,
    const AppConfig &config, const QString &os)
{
    QVariantMap body { { QStringLiteral("app"), config.name }, { QStringLiteral("message"), message },
        { QStringLiteral("email"), email.trimmed() }, { QStringLiteral("version"), config.versionString() },
        { QStringLiteral("os"), os } };
    if (diagnostics && !diagnostics->isEmpty())
        body.insert(QStringLiteral("diagnostics"), *diagnostics);
    return body;
}

void send(const QString &message, const QString &email, const std::optional<QString> &diagnostics,
    const AppConfig &config, HTTPClient &http, QObject *context, Completion done)
{
    // Moves `done` out of the parameter, so it may be called at most once; both callers return
    // straight afterwards. The timer drops the call if `context` is destroyed first.
    const auto failLater = [context, &done](FeedbackError error) {
        QTimer::singleShot(0, context, [done = std::move(done), error] { done(error); });
    };
    const std::optional<QUrl> url = config.siteURL(QStringLiteral("api/feedback"));
    if (!url) {
        failLater(FeedbackError::notConfigured);
        return;
    }
    HTTPRequest request;
    try {
        request = HTTP::postJSON(*url,
            payload(message, email, diagnostics, config, Platform::osDescription()), {}, timeoutSeconds);
    } catch (const JSONEncodingError &) {
        failLater(FeedbackError::unreachable);
        return;
    }
    http.send(request, context, [done = std::move(done)](const HTTPResult &result) {
        // Transport errors are sorted out first, as there is no answer whose status could be
        // judged. A 204 then counts as success and a 302 as rejected.
        if (result.isTransportError())
            done(FeedbackError::unreachable);
        else if (result.status < 200 || result.status > 299)
            done(FeedbackError::rejected);
        else
            done(std::nullopt);
    });
}

} // namespace FeedbackClient
