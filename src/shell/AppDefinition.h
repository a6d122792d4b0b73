#pragma once

#include "PermissionRequest.h"

#include <QList>

// What this application declares of the shell's optional parts.
namespace AppDefinition {

// The privacy permissions onboarding asks for, in order; none here.
const QList<PermissionRequest> &permissions();

} // namespace AppDefinition
