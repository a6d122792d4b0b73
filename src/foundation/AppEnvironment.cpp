/*
 * Recognises a test run from the names of environment variables alone; their values are ignored.
 */
#include "AppEnvironment.h"

#include <QProcessEnvironment>

namespace AppEnvironment {

bool namesIndicateTests(const QStringList &variableNames)
{
    return std::any_of(variableNames.cbegin(), variableNames.cend(),
        [](const QString &name) { return name.startsWith(QLatin1String("XCTest"), Qt::CaseSensitive); });
}

bool isRunningTests()
{
    // Scanned on the first call and kept, so later environment changes go unnoticed.
    static const bool underTests = namesIndicateTests(QProcessEnvironment::systemEnvironment().keys());
    return underTests;
}

} // namespace AppEnvironment
