#pragma once

#include <QString>

class LegacyInputDeviceManager;

// Turns the shortcut set stored by version 2 into the version-3 shortcuts file. The shortcut code
// implements it (its import of older shortcut sets and its JSON file); the migration only chooses
// the text and prepares the device mappings.
class Version2ShortcutImporter
{
public:
    virtual ~Version2ShortcutImporter() = default;

    // shortcutText: the stored set, or "useDefaults" (letter case ignored) for the factory set.
    // formatVersion: 1 for the text of the version-2 key "shortcuts", 2 for that of "shortcuts_v2".
    // legacyDevices: the version-2 device mappings that translate device triggers.
    // shortcutsFile: where to write the new set ("shortcuts.json"), replacing what is there.
    // An input/output failure while writing is the importer's to log; it is not an error of the
    // migration, which goes on.
    virtual void importVersion2Shortcuts(const QString& shortcutText, qint64 formatVersion,
                                         const LegacyInputDeviceManager& legacyDevices,
                                         const QString& shortcutsFile) = 0;
};
