#pragma once

#include "commands/ShortcutTarget.h"

#include <memory>

class VX_Shortcut;

// What the key dispatch and the device polling need of a transcript window: run a shortcut's
// command, and hand it to the release handling when its trigger is let go. Both return after the
// command has run.
class ShortcutWindow : public ShortcutTarget
{
public:
    virtual void doShortcut(const std::shared_ptr<VX_Shortcut>& shortcut) = 0;
    virtual void doShortcutRelease(const std::shared_ptr<VX_Shortcut>& shortcut) = 0;
};
