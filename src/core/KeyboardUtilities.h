#pragma once

#include <QtGlobal>

namespace KeyboardUtilities {

// The key code handed to the shortcut check with every typed key. No keyboard
// state is read: the check gets the same code for every key.
inline qint64 getLastKeycode()
{
    return 9;
}

} // namespace KeyboardUtilities
