#pragma once

#include <gtest/gtest.h>

// Puts every process-wide hook back to its default when a test ends (after its fixture is torn
// down), so no test's stand-ins, registrations or remembered state reach the next test.
class HookResetListener : public ::testing::EmptyTestEventListener
{
public:
    void OnTestEnd(const ::testing::TestInfo& test) override;
};
