/*
 * Fires and releases go into one list in the order they arrive, and take() joins and empties it: a
 * fire of A and its release read "+A -A".
 */
#include "ShortcutWindowSupport.h"

#include "commands/VX_Shortcut.h"

namespace verbexa::test {

void RecordingShortcutWindow::doShortcut(const std::shared_ptr<VX_Shortcut>& shortcut)
{
    log << QStringLiteral("+") + shortcut->name();
}

void RecordingShortcutWindow::doShortcutRelease(const std::shared_ptr<VX_Shortcut>& shortcut)
{
    log << QStringLiteral("-") + shortcut->name();
}

QString RecordingShortcutWindow::take()
{
    const QString text = log.join(QLatin1Char(' '));
    log.clear();
    return text;
}

} // namespace verbexa::test
