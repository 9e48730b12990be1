#pragma once

#include <Qt>
#include <QtGlobal>

#include <functional>

// The modifier keys as shortcuts count them (Shift 1, Option 2, Control 4, Command 8), from Qt's
// modifiers: Ctrl is Command, Meta (Super) is Control, Alt is Option.
namespace ModifierState {

qint64 fromQt(Qt::KeyboardModifiers modifiers);
// The same in the older encoding (Control 1, Option 2, Shift 4, Command 8).
qint64 olderFromQt(Qt::KeyboardModifiers modifiers);

// The modifier keys held now: the installed source (tests), else the keyboard state.
qint64 current();
void installSource(std::function<qint64()> source);

} // namespace ModifierState
