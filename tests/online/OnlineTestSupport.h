/*
 * Points the online code at a LocalHTTPServer: siteHostOf gives its host and port, and
 * configForSite puts them into an AppConfig. An empty host stands for a build without a site.
 */
#pragma once

#include "AppConfig.h"
#include "LocalHTTPServer.h"

#include <QVariantMap>

// A configuration whose site is the local test server, reached through LoopbackHTTPClient.
inline AppConfig configForSite(const QString &siteHost, const QString &version = QStringLiteral("1.2.0"))
{
    return AppConfig(QVariantMap { { QStringLiteral("CFBundleName"), QStringLiteral("Pennyloft") },
        { QStringLiteral("CFBundleIdentifier"), QStringLiteral("com.fennic.pennyloft") },
        { QStringLiteral("CFBundleShortVersionString"), version },
        { QStringLiteral("CFBundleVersion"), QStringLiteral("27") },
        { QStringLiteral("FennicSiteHost"), siteHost } });
}

inline QString siteHostOf(const LocalHTTPServer &server)
{
    // The port is read from the running server, so no fixed number is needed.
    return QStringLiteral("127.0.0.1:%1").arg(server.url(QStringLiteral("/")).port());
}
