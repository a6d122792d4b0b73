#pragma once

#include "PermissionKind.h"
#include "PermissionStatus.h"

#include <QFuture>
#include <QString>
#include <QVariantMap>

#include <optional>

// Finds out silently whether a privacy permission is granted, asks for it, and opens its settings.
// Linux has no per-application privacy switches for most kinds: those answer unknown. The folder
// kinds are asked for by listing the folder. Results arrive on the thread that waits for them.
namespace PermissionCenter {

// Never asks the user.
QFuture<PermissionStatus> status(const PermissionKind &kind);
// `info` stands for the property list; none: the application's Info.json. A kind whose usage description
// is missing there is never asked for: the request is logged and denied.
QFuture<PermissionStatus> request(
    const PermissionKind &kind, const std::optional<QVariantMap> &info = std::nullopt);
// Opens the kind's page of the desktop's settings, when it has one.
void openSettings(const PermissionKind &kind);
// The usage-description key the kind needs and `info` lacks (absent, not text, or blank); none otherwise.
std::optional<QString> missingUsageDescription(const PermissionKind &kind, const QVariantMap &info);

} // namespace PermissionCenter
