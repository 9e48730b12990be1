#pragma once

#include "core/AppBroadcaster.h"

#include <memory>

// The program's global singletons that live below the user interface. The application core
// creates the broadcaster first thing at start-up and keeps it until the program ends.
class Globals
{
public:
    // Where the broadcaster is kept. The program reaches it only through broadcaster(), so that
    // there is one way to the hub (scripts/check-names refuses the global elsewhere).
    static inline std::unique_ptr<AppBroadcaster> gBroadcaster;

    // The broadcaster, created on first use (tests and tools that run without the full start-up).
    static AppBroadcaster& broadcaster();
    // Whether the broadcaster exists yet (or still): for what must not create it, such as an event
    // before start-up or a subscription leaving at the end of the program.
    static bool hasBroadcaster();
};
