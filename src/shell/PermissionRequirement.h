#pragma once

#include <QString>

#include <optional>

// What a permission needs beside the user's consent: the Info.json key whose text explains why it is
// asked for, and the sandbox entitlement (kept for reference; nothing reads it).
struct PermissionRequirement {
    std::optional<QString> usageDescriptionKey;
    std::optional<QString> entitlement;

    friend bool operator==(const PermissionRequirement &, const PermissionRequirement &) = default;
};
