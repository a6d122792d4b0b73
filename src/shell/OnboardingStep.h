#pragma once

#include "PermissionRequest.h"

#include <QString>

#include <optional>

// One card of onboarding.
struct OnboardingStep {
    enum class Kind { permission, welcome, tryIt, finish };

    Kind kind;
    // Set for permission steps only.
    std::optional<PermissionRequest> request;

    static OnboardingStep permission(const PermissionRequest &request)
    {
        return { Kind::permission, request };
    }
    static OnboardingStep welcome() { return { Kind::welcome, std::nullopt }; }
    static OnboardingStep tryIt() { return { Kind::tryIt, std::nullopt }; }
    static OnboardingStep finish() { return { Kind::finish, std::nullopt }; }

    // "welcome", "tryIt", "finish", or "permission-" and the kind.
    QString id() const;

    friend bool operator==(const OnboardingStep &, const OnboardingStep &) = default;
};
