/*
 * Builds the paths of the store files by joining fixed names to one base folder, which is worked
 * out anew on each call. When there is no base folder, every path comes back as nullopt, and only
 * the path of the current store also makes its folder on the way.
 */
#include "StoreLocations.h"

#include "AppConfig.h"

#include <QDir>
#include <QStandardPaths>

StoreLocations::StoreLocations(const QString &dataHome)
    : m_dataHome(dataHome)
{ }

std::optional<QString> StoreLocations::applicationSupportDirectory() const
{
    const QString directory = m_dataHome.isEmpty()
        ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        : m_dataHome;
    if (directory.isEmpty())
        return std::nullopt;
    return directory;
}

std::optional<QString> StoreLocations::privateStoreURL() const
{
    const auto base = applicationSupportDirectory();
    if (!base)
        return std::nullopt;
    const QString bundleID = AppConfig::current().bundleID;
    // An empty bundle id needs the fixed folder name in its place: joined as it is, it would put
    // the store straight into the data home.
    const QString folder = QDir(*base).filePath(bundleID.isEmpty() ? QStringLiteral("Pennyloft") : bundleID);
    QDir().mkpath(folder);
    return QDir(folder).filePath(QStringLiteral("Pennyloft.store"));
}

std::optional<QString> StoreLocations::previousPrivateStoreURL() const
{
    const auto base = applicationSupportDirectory();
    if (!base)
        return std::nullopt;
    return QDir(*base).filePath(QStringLiteral("com.orvane.tillwell/Tillwell.store"));
}

std::optional<QString> StoreLocations::legacyStoreURL() const
{
    const auto base = applicationSupportDirectory();
    if (!base)
        return std::nullopt;
    return QDir(*base).filePath(QStringLiteral("default.store"));
}
