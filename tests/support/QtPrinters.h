#pragma once

#include <QString>

#include <ostream>

// GoogleTest prints a QString as readable UTF-8 instead of a list of code units.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
