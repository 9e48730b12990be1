/*
 * Two empty entry points: calling either changes nothing and returns at once.
 */
#include "core/Tests.h"

void Tests::runDebugTestSuite() {}

void Tests::runPerformanceTests() {}
