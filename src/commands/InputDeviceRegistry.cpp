/*
 * Keeps the installed registry in one process-wide hook that current() reads and install()
 * replaces.
 */
#include "commands/InputDeviceRegistry.h"

#include "system/ProcessHook.h"

namespace {

ProcessHook<std::shared_ptr<InputDeviceRegistry>>& hook()
{
    // A function-local static is constructed on first use, whichever caller comes first.
    static ProcessHook<std::shared_ptr<InputDeviceRegistry>> installed;
    return installed;
}

} // namespace

std::shared_ptr<InputDeviceRegistry> InputDeviceRegistry::current()
{
    return hook().get();
}

void InputDeviceRegistry::install(std::shared_ptr<InputDeviceRegistry> registry)
{
    hook().install(std::move(registry));
}
