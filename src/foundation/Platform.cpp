/*
 * Asks Qt's QSysInfo for the product name on each call.
 */
#include "Platform.h"

#include <QSysInfo>

namespace Platform {

QString osDescription()
{
    return QSysInfo::prettyProductName();
}

} // namespace Platform
