#pragma once
// What every test gets, fixture or not (installed by TestMain as a gtest listener): a fresh
// temporary home with its own user defaults, an empty in-memory secret store, a cleared URL
// opener and the system clock.
#include <QString>

namespace testsupport {

QString currentHome();      // the running test's temporary home
void beginTest();           // called before each test
void endTest();             // called after each test
// Blocks until the work handed to other threads so far (background blocks, serial queues) is done.
void waitForOtherThreads();

} // namespace testsupport
