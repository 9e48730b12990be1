/*
 * Holds the imported shortcut set in memory: each import replaces the one held, and takeSet hands
 * over ownership, so a second call without another import gives null.
 */
#include "commands/OlderShortcutsConverter.h"

#include "commands/ShortcutManager.h"

void OlderShortcutsConverter::importVersion2Shortcuts(const QString& shortcutText, qint64 formatVersion,
                                                      const LegacyInputDeviceManager& legacyDevices,
                                                      const QString&)
{
    mSet = ShortcutManager::importOlderVersion(shortcutText, formatVersion, legacyDevices);
}

std::unique_ptr<ShortcutManager> OlderShortcutsConverter::takeSet()
{
    return std::move(mSet);
}
