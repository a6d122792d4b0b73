/*
 * Gives callers a reference to one shared, permanently empty list.
 */
#include "AppDefinition.h"

namespace AppDefinition {

const QList<PermissionRequest> &permissions()
{
    static const QList<PermissionRequest> requests;
    return requests;
}

} // namespace AppDefinition
