#pragma once

#include "commands/ShortcutTarget.h"

#include <memory>

class KeyCombo;

// The trigger-capture dialog as the key dispatch sees it: every key press while it is the target
// becomes its captured trigger, and no shortcut fires.
class TriggerCaptureTarget : public ShortcutTarget
{
public:
    virtual void setTrigger(const std::shared_ptr<KeyCombo>& combo) = 0;
};
