#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// How often a recurring rule falls due. Stored as its raw name.
enum class RecurringFrequency { monthly, quarterly, weekly };

const QString &rawName(RecurringFrequency frequency);
// None for any text other than the three raw names.
std::optional<RecurringFrequency> recurringFrequencyFromRawName(QStringView rawName);

// The anchor as the frequency reads it: a weekday 1 (Sunday) to 7 for weekly, else a day of the month 1 to
// 31; a value outside that range counts as its nearer end.
int anchorWithin(RecurringFrequency frequency, int anchor);
