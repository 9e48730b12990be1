#pragma once

// Developer entry points. The program does not call them, and both do nothing: the self-checks
// run in the test suite instead.
namespace Tests {

void runDebugTestSuite();
void runPerformanceTests();

} // namespace Tests
