/*
 * Answers questions about privacy permissions through futures. A request first looks for the
 * kind's usage description, in the given map or in the bundled Info.json, and only then does the
 * work for that kind: folders are listed on a thread pool, full disk access goes through
 * openSettings, and the remaining kinds end in status. Since status answers unknown for every
 * kind, granted can only come from a folder listing.
 */
#include "PermissionCenter.h"

#include "Log.h"

#include <QDesktopServices>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPromise>
#include <QStandardPaths>
#include <QThreadPool>

#include <filesystem>
#include <memory>

namespace PermissionCenter {

namespace {

// An Info.json that can't be opened or parsed gives an empty map, and then request denies every
// kind that needs a usage description.
QVariantMap applicationInfo()
{
    QFile file(QStringLiteral(":/pennyloft/Info.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object().toVariantMap();
}

QFuture<PermissionStatus> answer(PermissionStatus status)
{
    return QtFuture::makeReadyFuture(status);
}

// Whether the folder's contents can be read; the listing runs on the thread pool.
QFuture<PermissionStatus> canList(QStandardPaths::StandardLocation location)
{
    const QStringList places = QStandardPaths::standardLocations(location);
    if (places.isEmpty())
        return answer(PermissionStatus::denied);
    // QPromise can only be moved; the shared pointer keeps the lambda below copyable, as
    // std::function requires.
    auto promise = std::make_shared<QPromise<PermissionStatus>>();
    QFuture<PermissionStatus> future = promise->future();
    promise->start();
    // A folder on a stale network mount can hang its listing: never on the pool that helps draw the panel,
    // and never on one that quitting would wait for.
    static auto *listings = new QThreadPool;
    listings->start([promise, folder = places.first().toStdString()] {
        std::error_code error;
        // The error_code form reports a missing or unreadable folder instead of throwing on the
        // pool's thread. Opening the listing is the whole test, so an empty folder counts as
        // granted.
        std::filesystem::directory_iterator listing(folder, error);
        promise->addResult(error ? PermissionStatus::denied : PermissionStatus::granted);
        promise->finish();
    });
    return future;
}

} // namespace

QFuture<PermissionStatus> status(const PermissionKind &kind)
{
    switch (kind.kind()) {
    case PermissionKind::Case::automation:
    case PermissionKind::Case::accessibility:
    case PermissionKind::Case::screenRecording:
    case PermissionKind::Case::fullDiskAccess:
    case PermissionKind::Case::inputMonitoring:
    case PermissionKind::Case::notifications:
    case PermissionKind::Case::microphone:
    case PermissionKind::Case::camera:
    // A folder can only be known by listing it, which is what a request does.
    case PermissionKind::Case::downloadsFolder:
    case PermissionKind::Case::desktopFolder:
    case PermissionKind::Case::documentsFolder:
        break;
    }
    return answer(PermissionStatus::unknown);
}

QFuture<PermissionStatus> request(const PermissionKind &kind, const std::optional<QVariantMap> &info)
{
    if (const auto missing = missingUsageDescription(kind, info ? *info : applicationInfo())) {
        qCCritical(Log::app(), "Not requesting %s: add %s to Info.json", qUtf8Printable(kind.title()),
            qUtf8Printable(*missing));
        return answer(PermissionStatus::denied);
    }
    // No default label, so that a compiler which checks enum switches can point out a case added
    // later.
    switch (kind.kind()) {
    case PermissionKind::Case::downloadsFolder:
        return canList(QStandardPaths::DownloadLocation);
    case PermissionKind::Case::desktopFolder:
        return canList(QStandardPaths::DesktopLocation);
    case PermissionKind::Case::documentsFolder:
        return canList(QStandardPaths::DocumentsLocation);
    case PermissionKind::Case::fullDiskAccess:
        // Opening the settings decides nothing by itself, so the answer is still whatever status
        // gives.
        openSettings(kind);
        return status(kind);
    case PermissionKind::Case::automation:
    case PermissionKind::Case::accessibility:
    case PermissionKind::Case::screenRecording:
    case PermissionKind::Case::inputMonitoring:
    case PermissionKind::Case::notifications:
    case PermissionKind::Case::microphone:
    case PermissionKind::Case::camera:
        break;
    }
    return status(kind);
}

void openSettings(const PermissionKind &kind)
{
    const std::optional<QUrl> page = kind.settingsURL();
    if (page && page->isValid())
        QDesktopServices::openUrl(*page);
}

std::optional<QString> missingUsageDescription(const PermissionKind &kind, const QVariantMap &info)
{
    const std::optional<QString> key = kind.requirement().usageDescriptionKey;
    if (!key)
        return std::nullopt;
    // A missing key gives an invalid QVariant, which ends as empty text like a blank one. Without
    // the type check a number such as 5 would become the text "5" and pass.
    const QVariant value = info.value(*key);
    const QString text = value.typeId() == QMetaType::QString ? value.toString().trimmed() : QString();
    if (text.isEmpty())
        return key;
    return std::nullopt;
}

} // namespace PermissionCenter
