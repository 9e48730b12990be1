/*
 * Chooses the enumeration of input devices the program gets: the one made by the factory in a
 * process-wide hook, or an empty one when there is no factory or it answers null.
 */
#include "system/GameInputManager.h"

#include "system/GameInputDevice.h"
#include "system/ProcessHook.h"

namespace {

class NoGameInput : public GameInputManager
{
public:
    qsizetype deviceCount() const override { return 0; }
    std::shared_ptr<GameInputDevice> device(qsizetype) const override { return nullptr; }
};

ProcessHook<GameInputManager::Factory>& factoryHook()
{
    static ProcessHook<GameInputManager::Factory> hook;
    return hook;
}

} // namespace

std::shared_ptr<GameInputManager> GameInputManager::create(const NamePolicy& mayOpen)
{
    // get() hands out a copy, so the factory runs without the hook's lock held.
    const Factory& factory = factoryHook().get();
    if (factory) {
        if (auto manager = factory(mayOpen))
            return manager;
    }
    return std::make_shared<NoGameInput>();
}

void GameInputManager::installFactory(Factory factory)
{
    factoryHook().install(std::move(factory));
}
