/*
 * Builds the ordered list of onboarding cards and decides whether the current one lets the user
 * move on.
 */
#include "OnboardingFlow.h"

namespace OnboardingFlow {

QList<OnboardingStep> steps(const QList<PermissionRequest> &permissions)
{
    QList<OnboardingStep> result { OnboardingStep::welcome() };
    for (const PermissionRequest &request : permissions)
        result << OnboardingStep::permission(request);
    result << OnboardingStep::tryIt() << OnboardingStep::finish();
    return result;
}

bool canContinue(const OnboardingStep &step, const std::optional<PermissionStatus> &permissionStatus)
{
    if (step.kind != OnboardingStep::Kind::permission || !step.request || !step.request->isRequired)
        return true;
    // An empty status is not equal to granted, so a step without an answer yet holds back.
    return permissionStatus == PermissionStatus::granted;
}

} // namespace OnboardingFlow
