#pragma once

#include "migration/VXPreferences.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

class AppPreferences;
class Version2ShortcutImporter;

// Carries the settings of version 2 (the preferences file with its shortcuts and device mapping,
// the recent-files file and the document backups, in the version-2 folder) into the version-3
// settings folder: "settings.json", "shortcuts.json", "recents.bin" and "Backups".
//
// At start-up it works only while "settings.json" does not exist and the version-2 preferences
// file does, so it runs once per installation; the two resets run it again for the preferences or
// the shortcuts alone and never copy recent files or backups. The version-2 files are only read.
//
// The shortcuts are converted by an importer that the shortcut code provides; without one they
// are left alone (and this is logged).
class Version2to3Migrator
{
public:
    Version2to3Migrator(bool migratePreferences, bool migrateShortcuts, bool overwriteV3,
                        Version2ShortcutImporter* shortcutImporter = nullptr);
    virtual ~Version2to3Migrator();
    Version2to3Migrator(const Version2to3Migrator&) = delete;
    Version2to3Migrator& operator=(const Version2to3Migrator&) = delete;

    // Start-up passes (true, true, false), before "settings.json" is loaded and the shortcut
    // manager is created.
    static void migrate(bool migratePreferences, bool migrateShortcuts, bool overwriteV3,
                        Version2ShortcutImporter* shortcutImporter = nullptr);
    // Writes "settings.json" afresh from the version-2 preferences, when they exist.
    static void resetToVersion2Preferences();
    // The preferences object's reset to the version-2 preferences: rewrites "settings.json" from
    // version 2, then empties the object and loads the file again. False, with the preferences and
    // the file unchanged, when the version-2 file is gone or cannot be read.
    static bool resetAppPreferencesToVersion2(AppPreferences& preferences);
    // Writes "shortcuts.json" afresh from the version-2 shortcuts, when they exist. The shortcut
    // code empties its set first and reloads the file afterwards.
    static void resetToVersion2Shortcuts(Version2ShortcutImporter* shortcutImporter);
    // Whether a version-2 preferences file is there to reset to.
    static bool version2PreferencesExist();

    // The name in the version-3 colour table nearest (in RGB) to a colour.
    static QString nearestColorName(const QColor& color);

    virtual void checkForMigration();

    // The clock of the next update-check date (tests).
    void setClock(std::function<QDateTime()> clock) { mClock = std::move(clock); }

protected:
    virtual void doMigration();
    virtual void loadVersion2Preferences();
    virtual void writeVersion3Preferences();
    virtual void writeVersion3Shortcuts();
    virtual void copyRecentFiles();
    virtual void copyBackupFiles();

private:
    bool mMigratePreferences;
    bool mMigrateShortcuts;
    bool mOverwriteV3;
    Version2ShortcutImporter* mShortcutImporter;
    std::unique_ptr<VXPreferences> mV2Preferences;
    QString mV2PrefFile;
    std::unique_ptr<AppPreferences> mV3Preferences;
    QString mV3PrefFile;
    std::function<QDateTime()> mClock;
};
