#pragma once

#include "core/AppBroadcaster.h"

#include <memory>

// The program's global singletons that live below the user interface. The application core
// creates the broadcaster first thing at start-up and keeps it until the program ends.
class Globals
{
public:
    static inline std::unique_ptr<AppBroadcaster> gBroadcaster;

    // The broadcaster, created on first use (tests and tools that run without the full start-up).
    static AppBroadcaster& broadcaster();
};
