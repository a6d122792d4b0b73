#include "Log.h"

#include "AppConfig.h"

namespace Log {

QString subsystemFor(const QString &bundleID)
{
    return bundleID.isEmpty() ? QStringLiteral("app") : bundleID;
}

QString subsystem()
{
    static const QString value = subsystemFor(AppConfig::current().bundleID);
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
