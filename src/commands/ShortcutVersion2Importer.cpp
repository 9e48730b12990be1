#include "commands/ShortcutVersion2Importer.h"

#include "commands/ShortcutManager.h"

void ShortcutVersion2Importer::importVersion2Shortcuts(const QString& shortcutText, qint64 formatVersion,
                                                       const LegacyInputDeviceManager& legacyDevices,
                                                       const QString& shortcutsFile)
{
    const auto manager = ShortcutManager::importOlderVersion(shortcutText, formatVersion, legacyDevices);
    manager->setFile(shortcutsFile);
    // A failed write has been logged; the migration goes on without the shortcuts file.
    manager->save();
}
