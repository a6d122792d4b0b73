#include "Log.h"

#include "AppConfig.h"

namespace Log {

QString subsystem()
{
    static const QString value = AppConfig::current().bundleID.isEmpty()
        ? QStringLiteral("app")
        : AppConfig::current().bundleID;
    return value;
}

const QLoggingCategory &app()
{
    // QLoggingCategory keeps the pointer to its name, so the bytes must outlive it.
    static const QByteArray name = (subsystem() + QStringLiteral(".app")).toUtf8();
    static const QLoggingCategory category(name.constData(), QtInfoMsg);
    return category;
}

} // namespace Log
