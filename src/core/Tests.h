#pragma once

// Developer entry points the start-up calls once, after the floating windows exist. Both do
// nothing: the self-checks run in the test suite instead.
namespace Tests {

void runDebugTestSuite();
void runPerformanceTests();

} // namespace Tests
