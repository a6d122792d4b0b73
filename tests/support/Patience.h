#pragma once

// How long a test waits for something that will happen: long enough for a busy two-core machine. Wait on a
// condition (QTest::qWaitFor, QSignalSpy::wait) with this ceiling; it returns as soon as the condition holds,
// so it costs nothing on an idle machine. Never assert how long something took: speeds belong in bench/.
inline constexpr int patientMs = 30000;
