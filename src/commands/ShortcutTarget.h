#pragma once

// A window that shortcuts act on: the last activated transcript window (ShortcutWindow) or the
// trigger-capture dialog (TriggerCaptureTarget). A target that goes away calls removeTarget of
// the shortcut manager first.
class ShortcutTarget
{
public:
    virtual ~ShortcutTarget() = default;
};
