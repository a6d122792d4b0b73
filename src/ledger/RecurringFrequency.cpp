/*
 * Converts frequencies to and from their stored names and limits an anchor to the range its
 * frequency allows.
 */
#include "RecurringFrequency.h"

#include <algorithm>

const QString &rawName(RecurringFrequency frequency)
{
    static const QString names[]
        = { QStringLiteral("monthly"), QStringLiteral("quarterly"), QStringLiteral("weekly") };
    // The enumerator's value is the index, so the names must stand in the order of the enum.
    return names[static_cast<int>(frequency)];
}

std::optional<RecurringFrequency> recurringFrequencyFromRawName(QStringView name)
{
    for (const auto frequency :
        { RecurringFrequency::monthly, RecurringFrequency::quarterly, RecurringFrequency::weekly }) {
        // An exact comparison, case included: "Monthly" gives none.
        if (name == rawName(frequency))
            return frequency;
    }
    return std::nullopt;
}

int anchorWithin(RecurringFrequency frequency, int anchor)
{
    // An anchor of 31 becomes 7 for weekly and stays 31 for monthly; 0 becomes 1 for both.
    return std::clamp(anchor, 1, frequency == RecurringFrequency::weekly ? 7 : 31);
}
