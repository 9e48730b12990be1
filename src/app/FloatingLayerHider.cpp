/*
 * Remembers the layer's visibility before hiding it, so a layer that was already hidden stays
 * hidden afterwards.
 */
#include "app/FloatingLayerHider.h"

#include "app/ZanWindowManager.h"

FloatingLayerHider::FloatingLayerHider(ZanWindowManager& manager)
    : mManager(manager), mWasVisible(manager.floatingLayerVisible())
{
    mManager.setFloatingLayerVisible(false);
}

FloatingLayerHider::~FloatingLayerHider()
{
    mManager.setFloatingLayerVisible(mWasVisible);
}
