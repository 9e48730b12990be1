#pragma once

#include "migration/Version2ShortcutImporter.h"

#include <memory>

class ShortcutManager;

// Converts the shortcuts of the version-2 preferences into a set held in memory instead of
// writing "shortcuts.json", so that a reset to them can keep the current set when the older
// preferences are gone or hold nothing usable.
class OlderShortcutsConverter : public Version2ShortcutImporter
{
public:
    void importVersion2Shortcuts(const QString& shortcutText, qint64 formatVersion,
                                 const LegacyInputDeviceManager& legacyDevices,
                                 const QString& shortcutsFile) override;

    // The converted set; null when the migration never reached the shortcuts.
    std::unique_ptr<ShortcutManager> takeSet();

private:
    std::unique_ptr<ShortcutManager> mSet;
};
