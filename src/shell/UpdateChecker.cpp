/*
 * Fetches an update feed and then its signature, and turns the two into one outcome: update found,
 * no update or failed. `check` chains the requests, so the signature is asked for only once the
 * feed has arrived, and hands both bodies to `evaluate`. There the signature is verified over the
 * feed's raw bytes before they are parsed as JSON, and the announced version is compared with the
 * running one. A problem at any of these steps becomes a Failed outcome that carries its reason.
 */
#include "UpdateChecker.h"

#include "HTTP.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QVersionNumber>

#include <sodium.h>

namespace {

constexpr double feedTimeoutSeconds = 30;
// The feed and its signature are a few hundred bytes; a larger reply is refused before it is held whole.
constexpr qint64 maxFeedBytes = 1024 * 1024;

UpdateChecker::Outcome failed(const QString &why)
{
    UpdateChecker::Outcome outcome;
    outcome.kind = UpdateChecker::Outcome::Kind::Failed;
    outcome.failure = why;
    return outcome;
}

// Meant for a reply that `succeeded` turned down: a 200 would be worded here as a failure too.
QString describe(const HTTPResult &result)
{
    if (result.isTransportError())
        return result.error->message;
    return QStringLiteral("The server answered with status %1.").arg(result.status);
}

// Only a 2xx status passes, so a redirect or a 304 that reaches this point counts as a failure.
bool succeeded(const HTTPResult &result)
{
    return !result.isTransportError() && result.status >= 200 && result.status < 300;
}

} // namespace

UpdateChecker::UpdateChecker(HTTPClient &http, QUrl feedURL, QByteArray publicKeyBase64,
    QString currentVersion, QString currentBuild, bool allowInsecureLoopback)
    : m_http(http)
    , m_feedURL(std::move(feedURL))
    , m_publicKey(std::move(publicKeyBase64))
    , m_version(std::move(currentVersion))
    , m_build(std::move(currentBuild))
    , m_allowInsecureLoopback(allowInsecureLoopback)
{ }

bool UpdateChecker::isAllowed(const QUrl &url) const
{
    if (url.scheme() == QLatin1String("https"))
        return true;
    // The host must match one of the two spellings exactly; another loopback address such as ::1
    // is refused.
    return m_allowInsecureLoopback && url.scheme() == QLatin1String("http")
        && (url.host() == QLatin1String("127.0.0.1") || url.host() == QLatin1String("localhost"));
}

void UpdateChecker::check(QObject *context, std::function<void(const Outcome &)> done)
{
    // On this path `done` runs before `check` returns, so a caller must be ready for its answer at
    // once.
    if (!isAllowed(m_feedURL)) {
        done(failed(QStringLiteral("The update feed is not an https address.")));
        return;
    }
    // Only the path gets the suffix, and a query stays behind it: `/feed.json?a=1` becomes
    // `/feed.json.sig?a=1`.
    QUrl signatureURL = m_feedURL;
    signatureURL.setPath(m_feedURL.path() + QStringLiteral(".sig"));
    // Both callbacks use `this`, so the checker has to exist until the replies are in.
    m_http.send(HTTP::get(m_feedURL, feedTimeoutSeconds, maxFeedBytes), context,
        [this, context, signatureURL, done](const HTTPResult &feed) {
            if (!succeeded(feed)) {
                done(failed(describe(feed)));
                return;
            }
            m_http.send(HTTP::get(signatureURL, feedTimeoutSeconds, maxFeedBytes), context,
                [this, done, body = feed.body](const HTTPResult &signature) {
                    if (!succeeded(signature)) {
                        done(failed(describe(signature)));
                        return;
                    }
                    done(evaluate(body, signature.body));
                });
        });
}

UpdateChecker::Outcome UpdateChecker::evaluate(const QByteArray &feed, const QByteArray &signature) const
{
    // Decoding stops at any character outside base64, so a newline at the end of the signature
    // file would fail it without the trim.
    if (!verify(feed, signature.trimmed(), m_publicKey))
        return failed(QStringLiteral("The update feed's signature is not valid."));
    const QJsonObject object = QJsonDocument::fromJson(feed).object();
    UpdateInfo info;
    info.version = object.value(QLatin1String("version")).toString();
    info.build = object.value(QLatin1String("build")).toString();
    info.url = QUrl(object.value(QLatin1String("url")).toString(), QUrl::StrictMode);
    info.notes = object.value(QLatin1String("notes")).toString();
    // Broken JSON yields an empty object and so an empty version, which is caught here. The
    // download address must be https even when the feed itself may come over loopback http.
    if (QVersionNumber::fromString(info.version).isNull() || !info.url.isValid()
        || info.url.scheme() != QLatin1String("https")) {
        return failed(QStringLiteral("The update feed could not be read."));
    }
    Outcome outcome;
    if (isNewer(info.version, info.build, m_version, m_build)) {
        outcome.kind = Outcome::Kind::UpdateFound;
        outcome.update = info;
    } else {
        outcome.kind = Outcome::Kind::NoUpdate;
    }
    return outcome;
}

bool UpdateChecker::isNewer(const QString &candidateVersion, const QString &candidateBuild,
    const QString &currentVersion, const QString &currentBuild)
{
    // "1.2" and "1.2.0" are one version.
    const int byVersion = QVersionNumber::compare(QVersionNumber::fromString(candidateVersion).normalized(),
        QVersionNumber::fromString(currentVersion).normalized());
    if (byVersion != 0)
        return byVersion > 0;
    // Reached only for equal versions. A build that is missing or not a number counts as 0, and
    // equal builds are not newer.
    return candidateBuild.toLongLong() > currentBuild.toLongLong();
}

bool UpdateChecker::verify(
    const QByteArray &message, const QByteArray &signatureBase64, const QByteArray &publicKeyBase64)
{
    // A negative result means failure; 1 only says the library was already initialised, so calling
    // this each time is fine.
    if (sodium_init() < 0)
        return false;
    const auto decode = [](const QByteArray &text) {
        return QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    };
    const auto signature = decode(signatureBase64);
    const auto key = decode(publicKeyBase64);
    // The verify call takes bare pointers and reads a fixed length from the signature and the key,
    // so shorter ones must be stopped here.
    if (!signature || !key || signature.decoded.size() != crypto_sign_BYTES
        || key.decoded.size() != crypto_sign_PUBLICKEYBYTES)
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.decoded.constData()),
               reinterpret_cast<const unsigned char *>(message.constData()), std::size_t(message.size()),
               reinterpret_cast<const unsigned char *>(key.decoded.constData()))
        == 0;
}
