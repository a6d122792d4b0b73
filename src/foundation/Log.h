#pragma once

#include <QLoggingCategory>
#include <QString>

// The system's one logger: category "<bundle id>.app" to standard error.
namespace Log {

// The bundle identifier, or "app" when there is none.
QString subsystem();
QString subsystemFor(const QString &bundleID);

const QLoggingCategory &app();

} // namespace Log
