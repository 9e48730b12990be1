/*
 * Resets all process hooks whenever googletest reports a test's end.
 */
#include "HookResetListener.h"

#include "system/ProcessHook.h"

void HookResetListener::OnTestEnd(const ::testing::TestInfo&)
{
    ProcessHooks::resetAll();
}
