/*
 * Packs Qt's modifier flags into the bit masks that shortcuts store and compare, in a current and
 * an older layout. An installed source replaces the keyboard query and its result is returned
 * unconverted, so it must already use the bits of fromQt.
 */
#include "commands/ModifierState.h"

#include "system/ProcessHook.h"

#include <QGuiApplication>

namespace {

ProcessHook<std::function<qint64()>>& source()
{
    static ProcessHook<std::function<qint64()>> hook;
    return hook;
}

} // namespace

qint64 ModifierState::fromQt(Qt::KeyboardModifiers modifiers)
{
    qint64 mask = 0;
    if (modifiers.testFlag(Qt::ShiftModifier))
        mask |= 1;
    if (modifiers.testFlag(Qt::AltModifier))
        mask |= 2;
    if (modifiers.testFlag(Qt::MetaModifier))
        mask |= 4;
    if (modifiers.testFlag(Qt::ControlModifier))
        mask |= 8;
    return mask;
}

qint64 ModifierState::olderFromQt(Qt::KeyboardModifiers modifiers)
{
    // Only Shift and Meta trade bits against fromQt: Shift with Ctrl is 4 + 8 = 12 here, but 1 + 8
    // = 9 there.
    qint64 mask = 0;
    if (modifiers.testFlag(Qt::MetaModifier))
        mask |= 1;
    if (modifiers.testFlag(Qt::AltModifier))
        mask |= 2;
    if (modifiers.testFlag(Qt::ShiftModifier))
        mask |= 4;
    if (modifiers.testFlag(Qt::ControlModifier))
        mask |= 8;
    return mask;
}

qint64 ModifierState::current()
{
    if (const auto installed = source().get())
        return installed();
    // The keyboard query needs a running GUI application; without one no modifier counts as held.
    if (QGuiApplication::instance() == nullptr)
        return 0;
    return fromQt(QGuiApplication::queryKeyboardModifiers());
}

void ModifierState::installSource(std::function<qint64()> value)
{
    source().install(std::move(value));
}
