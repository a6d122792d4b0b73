/*
 * Turns a step into a text id; permission steps append their kind's description, so different
 * kinds stay apart.
 */
#include "OnboardingStep.h"

QString OnboardingStep::id() const
{
    switch (kind) {
    case Kind::permission:
        return QStringLiteral("permission-") + (request ? request->kind.description() : QString());
    case Kind::welcome:
        return QStringLiteral("welcome");
    case Kind::tryIt:
        return QStringLiteral("tryIt");
    case Kind::finish:
        return QStringLiteral("finish");
    }
    return {};
}
