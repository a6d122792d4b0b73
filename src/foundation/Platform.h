#pragma once

#include <QString>

namespace Platform {

// The operating system's pretty name, e.g. "Debian GNU/Linux 12 (bookworm)".
QString osDescription();

} // namespace Platform
