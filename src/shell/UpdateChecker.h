#pragma once

#include "HTTPClient.h"

#include <QObject>
#include <QUrl>

#include <functional>
#include <optional>

// What a signed update feed announces.
struct UpdateInfo {
    QString version;
    QString build;
    QUrl url;
    QString notes;
};

// Checks a signed feed: a JSON object whose detached Ed25519 signature (base64) sits at the feed's
// URL + ".sig". It never downloads or runs anything else.
class UpdateChecker
{
public:
    struct Outcome {
        enum class Kind { UpdateFound, NoUpdate, Failed };
        Kind kind = Kind::Failed;
        UpdateInfo update; // UpdateFound only
        QString failure; // Failed only: why, in words a person can read
    };

    // `allowInsecureLoopback` lets tests serve the feed over plain HTTP from 127.0.0.1; the
    // application never sets it.
    UpdateChecker(HTTPClient &http, QUrl feedURL, QByteArray publicKeyBase64, QString currentVersion,
        QString currentBuild, bool allowInsecureLoopback = false);

    void check(QObject *context, std::function<void(const Outcome &)> done);
    void setAllowInsecureLoopback(bool allowed) { m_allowInsecureLoopback = allowed; }

    // Whether `candidate` is newer: dot-separated numbers first, then the build number.
    static bool isNewer(const QString &candidateVersion, const QString &candidateBuild,
        const QString &currentVersion, const QString &currentBuild);
    static bool verify(
        const QByteArray &message, const QByteArray &signatureBase64, const QByteArray &publicKeyBase64);

private:
    Outcome evaluate(const QByteArray &feed, const QByteArray &signature) const;
    bool isAllowed(const QUrl &url) const;

    HTTPClient &m_http;
    QUrl m_feedURL;
    QByteArray m_publicKey;
    QString m_version;
    QString m_build;
    bool m_allowInsecureLoopback;
};
