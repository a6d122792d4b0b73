#pragma once

#include "OnboardingStep.h"
#include "PermissionRequest.h"
#include "PermissionStatus.h"

#include <QList>

#include <optional>

// Which steps onboarding shows, and when it may move on.
namespace OnboardingFlow {

// The welcome, a step per request in order, then trying it out and the finish.
QList<OnboardingStep> steps(const QList<PermissionRequest> &permissions);
// A required permission holds the user back until it is granted; nothing else does.
bool canContinue(const OnboardingStep &step, const std::optional<PermissionStatus> &permissionStatus);

} // namespace OnboardingFlow
