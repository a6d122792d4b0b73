/*
 * Turns the JSON resource compiled into the program into typed settings and builds web addresses
 * from them. The resource becomes a map, each setting is picked out as trimmed text, and the
 * result is kept for the whole run. Whatever is absent ends up empty, and the URL builders answer
 * an empty host or link with no URL.
 */
#include "AppConfig.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString field(const QVariantMap &info, const char *key)
{
    const QVariant value = info.value(QLatin1String(key));
    // A number or boolean in the JSON counts as absent; it is not converted to text.
    if (value.typeId() != QMetaType::QString)
        return {};
    return value.toString().trimmed();
}

std::optional<QUrl> parsedURL(const QString &text)
{
    QUrl url(text, QUrl::StrictMode);
    // Strict mode rejects malformed text instead of repairing it, and a URL without a host is
    // refused too.
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

QVariantMap compiledInInfo()
{
    QFile file(QStringLiteral(":/pennyloft/Info.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Malformed JSON yields an empty map, the same as a resource that cannot be opened.
    return QJsonDocument::fromJson(file.readAll()).object().toVariantMap();
}

} // namespace

AppConfig::AppConfig(const QVariantMap &info)
    : name(field(info, "CFBundleName"))
    , bundleID(field(info, "CFBundleIdentifier"))
    , version(field(info, "CFBundleShortVersionString"))
    , build(field(info, "CFBundleVersion"))
    , siteHost(field(info, "FennicSiteHost"))
    , supportEmail(field(info, "FennicSupportEmail"))
    , updatePublicKey(field(info, "UpdatePublicKey"))
    , supportLink(field(info, "FennicSupportLink"))
    , updateFeedURL(field(info, "UpdateFeedURL"))
    , aiMode(field(info, "FennicAIMode"))
{
    if (name.isEmpty())
        name = QStringLiteral("App");
}

const AppConfig &AppConfig::current()
{
    static const AppConfig config(compiledInInfo());
    return config;
}

QString AppConfig::versionString() const
{
    return version + QStringLiteral(" (") + build + QLatin1Char(')');
}

std::optional<QUrl> AppConfig::siteURL(const QString &path) const
{
    if (siteHost.isEmpty())
        return std::nullopt;
    // One leading slash is dropped because the join adds its own: "/help" and "help" both end as
    // host/help.
    const QString trimmedPath = path.startsWith(QLatin1Char('/')) ? path.mid(1) : path;
    return parsedURL(QStringLiteral("https://") + siteHost + QLatin1Char('/') + trimmedPath);
}

std::optional<QUrl> AppConfig::supportPageURL() const
{
    if (supportLink.isEmpty())
        return std::nullopt;
    return parsedURL(QStringLiteral("https://") + supportLink);
}

bool AppConfig::isUpdaterConfigured() const
{
    return !updatePublicKey.isEmpty();
}
