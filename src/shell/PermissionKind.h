#pragma once

#include "PermissionRequirement.h"

#include <QHashFunctions>
#include <QString>
#include <QUrl>

#include <optional>

// One privacy permission an application built on this shell may need.
class PermissionKind
{
public:
    enum class Case {
        automation,
        accessibility,
        screenRecording,
        fullDiskAccess,
        inputMonitoring,
        notifications,
        microphone,
        camera,
        downloadsFolder,
        desktopFolder,
        documentsFolder,
    };

    // Every case but automation; implicit, so that a case reads as a kind.
    PermissionKind(Case kind);
    // Sending events to the application with that bundle identifier.
    static PermissionKind automation(const QString &targetBundleID);

    Case kind() const { return m_case; }
    // Empty for every case but automation.
    const QString &targetBundleID() const { return m_targetBundleID; }

    QString title() const;
    // The desktop's page for the permission; there is none here.
    std::optional<QUrl> settingsURL() const;
    PermissionRequirement requirement() const;
    // Unique per kind: the case's name, and automation's target in parentheses.
    QString description() const;

    friend bool operator==(const PermissionKind &, const PermissionKind &) = default;
    friend size_t qHash(const PermissionKind &kind, size_t seed = 0)
    {
        return qHashMulti(seed, int(kind.m_case), kind.m_targetBundleID);
    }

private:
    PermissionKind(Case kind, QString targetBundleID);

    Case m_case;
    QString m_targetBundleID;
};
