#pragma once

#include "CategoryHue.h"

#include <QString>

// The hue of a category, account or person, computed from its name on every read and never stored. The
// default categories have fixed hues; every other name gets one by a hash that is the same on every launch
// and machine.
namespace CategoryColors {

// A name from the income or the expense table (only the one the flag names, exact text) has the table's hue;
// any other income category is teal or green, any other expense category one of the six expense hues.
CategoryHue hue(const QString &name, bool isIncome);
// The hue of an account or a person: never gray.
CategoryHue nameHue(const QString &name);

} // namespace CategoryColors
