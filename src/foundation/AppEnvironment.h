#pragma once

#include <QStringList>

// Facts about the running process.
namespace AppEnvironment {

// True when the process runs under a test runner: some environment variable's
// name starts with "XCTest" (our test runners set XCTestSession=1).
bool isRunningTests();

// The rule behind isRunningTests(), over a given list of variable names.
bool namesIndicateTests(const QStringList &variableNames);

} // namespace AppEnvironment
