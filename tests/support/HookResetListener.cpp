#include "HookResetListener.h"

#include "platform/system/ProcessHook.h"

void HookResetListener::OnTestEnd(const ::testing::TestInfo&)
{
    ProcessHooks::resetAll();
}
