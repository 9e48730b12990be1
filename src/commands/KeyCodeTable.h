#pragma once

#include <QtGlobal>

// The fixed table between the keys of this platform and the key codes that shortcuts store: the
// virtual key codes of the keyboard the shortcuts file was first written for (0 for the key in the
// A position, 48 for Tab, 36 for Return ...). They name physical positions, not characters, so a
// shortcuts file means the same keys on every machine; the characters come from the layout.
//
// On Linux a physical key is its evdev code (the X11 and Wayland key code less 8). Events made
// inside the program carry no scan code; for those the Qt key is mapped instead.
namespace KeyCodeTable {

constexpr qint64 NoKey = -999;

// The stored code of a physical key, or NoKey.
qint64 keyCodeForEvdev(int evdevCode);
// The physical key of a stored code, or -1 when this platform has none at that position.
int evdevForKeyCode(qint64 keyCode);
// The stored code for a Qt key of the keys that type nothing (Tab, arrows, function keys,
// keypad Enter ...), or NoKey; keypad says the event came from the numeric keypad.
qint64 keyCodeForQtKey(int qtKey, bool keypad);
// The Qt key of a stored code among the keys that print nothing, or 0; its key text is the name
// the key carries on this platform's keyboards and in the menus ("Backspace" for code 51, whose
// stored name is "Del").
int qtKeyForKeyCode(qint64 keyCode);
// The modifier keys themselves, which never reach the shortcuts on their own.
bool isModifierEvdev(int evdevCode);
bool isModifierQtKey(int qtKey);

} // namespace KeyCodeTable
