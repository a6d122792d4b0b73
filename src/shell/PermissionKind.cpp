/*
 * Turns a permission kind into a title, its usage key and entitlement, and a description string.
 * Each comes from a switch over the stored case without a default label, so that a compiler can
 * point out a case that was forgotten; the return after a switch is reached only by a value
 * outside the enum. Automation alone carries a second piece of state, the target's identifier,
 * which also takes part in equality and hashing.
 */
#include "PermissionKind.h"

// Leaves the target empty, so two kinds built from the same case compare equal.
PermissionKind::PermissionKind(Case kind)
    : m_case(kind)
{ }

PermissionKind::PermissionKind(Case kind, QString targetBundleID)
    : m_case(kind)
    , m_targetBundleID(std::move(targetBundleID))
{ }

// Two automation kinds with different targets are different kinds, and each is a separate key in a
// hash.
PermissionKind PermissionKind::automation(const QString &targetBundleID)
{
    return { Case::automation, targetBundleID };
}

QString PermissionKind::title() const
{
    switch (m_case) {
    case Case::automation:
        return QStringLiteral("Automation");
    case Case::accessibility:
        return QStringLiteral("Accessibility");
    case Case::screenRecording:
        return QStringLiteral("Screen Recording");
    case Case::fullDiskAccess:
        return QStringLiteral("Full Disk Access");
    case Case::inputMonitoring:
        return QStringLiteral("Input Monitoring");
    case Case::notifications:
        return QStringLiteral("Notifications");
    case Case::microphone:
        return QStringLiteral("Microphone");
    case Case::camera:
        return QStringLiteral("Camera");
    case Case::downloadsFolder:
        return QStringLiteral("Downloads Folder");
    case Case::desktopFolder:
        return QStringLiteral("Desktop Folder");
    case Case::documentsFolder:
        return QStringLiteral("Documents Folder");
    }
    return {};
}

// Callers must cope with no page: PermissionCenter::openSettings then does nothing.
std::optional<QUrl> PermissionKind::settingsURL() const
{
    // Linux desktops have no privacy page per permission to open.
    return std::nullopt;
}

PermissionRequirement PermissionKind::requirement() const
{
    switch (m_case) {
    case Case::automation:
        return { QStringLiteral("NSAppleEventsUsageDescription"),
            QStringLiteral("com.apple.security.automation.apple-events") };
    case Case::microphone:
        return { QStringLiteral("NSMicrophoneUsageDescription"),
            QStringLiteral("com.apple.security.device.audio-input") };
    case Case::camera:
        return { QStringLiteral("NSCameraUsageDescription"),
            QStringLiteral("com.apple.security.device.camera") };
    // The folder kinds name a usage key, so PermissionCenter::request insists on its text before
    // it lists the folder.
    case Case::downloadsFolder:
        return { QStringLiteral("NSDownloadsFolderUsageDescription"), std::nullopt };
    case Case::desktopFolder:
        return { QStringLiteral("NSDesktopFolderUsageDescription"), std::nullopt };
    case Case::documentsFolder:
        return { QStringLiteral("NSDocumentsFolderUsageDescription"), std::nullopt };
    // With both fields unset, missingUsageDescription has nothing to look for, and Info.json can't
    // stop a request for these kinds.
    case Case::accessibility:
    case Case::screenRecording:
    case Case::fullDiskAccess:
    case Case::inputMonitoring:
    case Case::notifications:
        return {};
    }
    return {};
}

QString PermissionKind::description() const
{
    switch (m_case) {
    case Case::automation:
        // The target keeps automation kinds apart: org.example.App gives
        // "automation(org.example.App)".
        return QStringLiteral("automation(") + m_targetBundleID + QLatin1Char(')');
    case Case::accessibility:
        return QStringLiteral("accessibility");
    case Case::screenRecording:
        return QStringLiteral("screenRecording");
    case Case::fullDiskAccess:
        return QStringLiteral("fullDiskAccess");
    case Case::inputMonitoring:
        return QStringLiteral("inputMonitoring");
    case Case::notifications:
        return QStringLiteral("notifications");
    case Case::microphone:
        return QStringLiteral("microphone");
    case Case::camera:
        return QStringLiteral("camera");
    case Case::downloadsFolder:
        return QStringLiteral("downloadsFolder");
    case Case::desktopFolder:
        return QStringLiteral("desktopFolder");
    case Case::documentsFolder:
        return QStringLiteral("documentsFolder");
    }
    return {};
}
