#pragma once

#include "PermissionKind.h"

#include <QString>

// A permission the application declares: why it needs it, and whether onboarding waits for it.
struct PermissionRequest {
    PermissionKind kind;
    QString reason;
    // Onboarding moves past the step only once the permission is granted.
    bool isRequired = false;

    const PermissionKind &id() const { return kind; }

    friend bool operator==(const PermissionRequest &, const PermissionRequest &) = default;
};
