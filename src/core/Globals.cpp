/*
 * Lends out the broadcaster gBroadcaster owns, building it when null.
 */
#include "core/Globals.h"

AppBroadcaster& Globals::broadcaster()
{
    if (!gBroadcaster) {
        gBroadcaster = std::make_unique<AppBroadcaster>();
    }
    // The reference dangles once gBroadcaster is reset.
    return *gBroadcaster;
}

bool Globals::hasBroadcaster()
{
    return gBroadcaster != nullptr;
}
