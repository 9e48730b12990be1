/*
 * Reports recorded devices as the nodes of an evdev enumeration, through a factory that fills each
 * new manager with the same shared devices and notes it in a process-wide hook for lastMade().
 */
#include "RecordedGameInputManager.h"

#include "system/ProcessHook.h"

namespace {

ProcessHook<std::weak_ptr<RecordedGameInputManager>>& lastHook()
{
    static ProcessHook<std::weak_ptr<RecordedGameInputManager>> hook;
    return hook;
}

} // namespace

RecordedGameInputManager::RecordedGameInputManager(NamePolicy mayOpen)
    : EvdevGameInputManager(std::move(mayOpen))
{
}

void RecordedGameInputManager::plugIn(std::shared_ptr<RecordedInputDevice> device)
{
    mDevices.push_back(std::move(device));
}

std::vector<EvdevGameInputManager::FoundNode> RecordedGameInputManager::discover() const
{
    std::vector<FoundNode> found;
    // The device's address is the node's identity: it stays the same from scan to scan, while an
    // unplugged device is left out but kept in the list.
    for (const auto& device : mDevices)
        if (device->plugged())
            found.push_back(
                FoundNode{QString::number(reinterpret_cast<quintptr>(device.get())), device->node()});
    return found;
}

void RecordedGameInputManager::installWith(std::vector<std::shared_ptr<RecordedInputDevice>> devices)
{
    GameInputManager::installFactory([devices](const NamePolicy& mayOpen) {
        auto manager = std::make_shared<RecordedGameInputManager>(mayOpen);
        for (const auto& device : devices)
            manager->plugIn(device);
        // The hook holds a weak pointer, so lastMade() gives null once the manager is gone.
        lastHook().install(manager);
        return manager;
    });
}

std::shared_ptr<RecordedGameInputManager> RecordedGameInputManager::lastMade()
{
    return lastHook().get().lock();
}
