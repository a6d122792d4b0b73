#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <optional>

// The application's fixed configuration, read once from the compiled-in Info.json.
// An empty value means the feature that needs it is not set up.
struct AppConfig {
    QString name;
    QString bundleID;
    QString version;
    QString build;
    QString siteHost;
    QString supportEmail;
    QString updatePublicKey;
    QString supportLink;
    // Where the signed update feed lives; the updater needs it beside the key.
    QString updateFeedURL;
    // Which AI routes the build allows ("off", "proxy", "byok", "proxyWithBYOK"); the AI layer reads it.
    QString aiMode;

    AppConfig()
        : AppConfig(QVariantMap {})
    { }
    explicit AppConfig(const QVariantMap &info);

    static const AppConfig &current();

    QString versionString() const;
    std::optional<QUrl> siteURL(const QString &path) const;
    std::optional<QUrl> supportPageURL() const;
    bool isUpdaterConfigured() const;

    friend bool operator==(const AppConfig &, const AppConfig &) = default;
};
