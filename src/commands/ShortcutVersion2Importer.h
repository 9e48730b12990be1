#pragma once

#include "migration/Version2ShortcutImporter.h"

// Writes the shortcuts of the version-2 preferences into the version-3 shortcuts file: the set
// import of the older line formats, saved through the shortcut set's own file writer.
class ShortcutVersion2Importer : public Version2ShortcutImporter
{
public:
    void importVersion2Shortcuts(const QString& shortcutText, qint64 formatVersion,
                                 const LegacyInputDeviceManager& legacyDevices,
                                 const QString& shortcutsFile) override;
};
