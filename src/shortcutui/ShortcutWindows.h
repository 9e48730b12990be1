#pragma once

// Registers the shortcut editor and the trigger capture dialog with the dialog launchers.
class ShortcutWindows
{
public:
    static void registerWindows();
};
