#pragma once

#include <QString>

// The questions and notices of the shortcut set, asked through the one dialog seam so that the
// model never shows a window itself and tests can answer them.
class ShortcutMessages
{
public:
    // A parameter of the wrong kind was given to a shortcut.
    static void invalidParamType();
    // Asks whether the trigger may be taken from the named shortcut; true for "Reassign".
    static bool askReassign(const QString& triggerName, const QString& shortcutName);
    // The trigger is a menu item's key, which stays the item's: the user chooses another.
    static void menuKeyRefused(const QString& triggerName, const QString& menuItem);
    // The shortcuts file could not be read; it was kept under keptAs (empty when it could not be
    // moved and so stays where it is, untouched).
    static void damagedFile(const QString& keptAs);
    // The shortcuts could not be saved; reason is the system's explanation.
    static void saveFailed(const QString& reason);
};
