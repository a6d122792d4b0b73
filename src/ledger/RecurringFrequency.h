#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// How often a recurring rule falls due. Stored as its raw name.
enum class RecurringFrequency { monthly, quarterly, weekly };

const QString &rawName(RecurringFrequency frequency);
// None for any text other than the three raw names.
std::optional<RecurringFrequency> recurringFrequencyFromRawName(QStringView rawName);
