/*
 * Keeps the process-wide list of hooks, which each hook joins in its base constructor and leaves
 * in its base destructor, so that resetAll can reach them all.
 */
#include "system/ProcessHook.h"

#include <algorithm>
#include <vector>

namespace {

struct HookList
{
    std::mutex mutex;
    std::vector<ProcessHookBase*> hooks;
};

HookList& hookList()
{
    // Never destroyed: hooks living in other translation units may unregister
    // during static destruction in any order.
    static HookList* list = new HookList;
    return *list;
}

} // namespace

ProcessHookBase::ProcessHookBase()
{
    ProcessHooks::add(this);
}

ProcessHookBase::~ProcessHookBase()
{
    ProcessHooks::remove(this);
}

void ProcessHooks::add(ProcessHookBase* hook)
{
    HookList& list = hookList();
    std::lock_guard<std::mutex> lock(list.mutex);
    list.hooks.push_back(hook);
}

void ProcessHooks::remove(ProcessHookBase* hook)
{
    HookList& list = hookList();
    std::lock_guard<std::mutex> lock(list.mutex);
    list.hooks.erase(std::remove(list.hooks.begin(), list.hooks.end(), hook), list.hooks.end());
}

void ProcessHooks::resetAll()
{
    std::vector<ProcessHookBase*> hooks;
    {
        HookList& list = hookList();
        std::lock_guard<std::mutex> lock(list.mutex);
        // The resets run on a copy, with the list unlocked: a reset that makes or destroys a hook
        // locks this mutex again and would otherwise deadlock. Hooks must stay alive until the
        // loop is done.
        hooks = list.hooks;
    }
    for (ProcessHookBase* hook : hooks)
        hook->reset();
}
