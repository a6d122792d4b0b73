#pragma once

#include "AIError.h"
#include "AIStreamEvent.h"

#include <ostream>

// GoogleTest prints the AI layer's values as the user or the driver sees them.
inline void PrintTo(const AIError &error, std::ostream *out)
{
    *out << "AIError(" << int(error.kind()) << ", " << error.status() << ", \""
         << error.description().toStdString() << "\")";
}

inline void PrintTo(const AIStreamEvent &event, std::ostream *out)
{
    static const char *names[] = { "text", "failure", "done", "refused", "ignore" };
    *out << names[int(event.kind)] << "(\"" << event.text.toStdString() << "\")";
}
