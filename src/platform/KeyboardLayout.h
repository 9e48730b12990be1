#pragma once

#include <QString>

#include <memory>

// What each key of the current keyboard layout types, asked by Linux key code (the evdev code of the
// physical key, the X11 key code less 8). The key names of shortcuts come from here, so a shortcut
// stored as "[" sits on whatever key types "[" on the user's layout.
//
// current() is a process-wide hook: start-up leaves the layout of the session in place, tests
// install a layout of their choosing.
class KeyboardLayout
{
public:
    virtual ~KeyboardLayout() = default;

    // The text the key types with no modifier key held (letters in lower case); empty for a key
    // that types nothing, a dead key or a code that no key of the layout has.
    virtual QString unmodifiedText(int evdevCode) const = 0;

    // The layout in force: the installed one, else the session's (built on first use).
    static std::shared_ptr<KeyboardLayout> current();
    // Installs a layout; null puts the session's back.
    static void install(std::shared_ptr<KeyboardLayout> layout);
};
