#pragma once

#include <QString>

// Where the program keeps its per-user files.
//
// The settings folder is "Verbexa" in the user's data folder ($XDG_DATA_HOME, by default
// ~/.local/share), made private (mode 0700) when it is created, and made private again (logged)
// when it is found writable by others; its "Backups" folder likewise when it is found open to
// others in any way. Only folders of the user's own are changed. Version 2 of the program kept its
// files in "Verbexa" in the user's configuration folder ($XDG_CONFIG_HOME, by default ~/.config);
// those are only ever read.
//
// Nothing is cached: every call looks at the disk again, so a folder removed while the program
// runs is made again by the next call. Every function returns an absolute path; an empty text
// stands for "none" (the folder it would live in is missing or is not a folder).
namespace AppLocations {

// The user's data folder and configuration folder, from the XDG variables (relative values are
// ignored, as the XDG rules say) or their defaults under $HOME.
QString applicationDataFolder();
QString preferencesFolder();

// The settings folder, created when missing; returned even when it could not be made (which is
// logged as an error under "settings").
QString settingsFolder();
// The child of that name in the settings folder (which need not exist), or empty when the
// settings folder is not an existing folder.
QString settingsFolderChild(const QString& name);

QString preferencesFile(); // "settings.json"
QString shortcutsFile();   // "shortcuts.json"
QString uiStateFile();     // "uistate.json"
QString recentFilesFile(); // "recents.bin"
QString logFile();         // "verbexa_log.txt"

// The "Backups" folder of the settings folder, created when missing. Empty when there is no
// settings folder, or when no folder could be had under that name, a symbolic link there included
// (logged under "backup").
QString backupFolder();

// Version 2: the folder whether or not it exists, and its items (which need not exist), or empty
// when the version-2 folder is not an existing folder. Nothing is created or logged.
QString settingsFolderVersion2();
QString preferencesFileVersion2(); // "Verbexa Preferences"
QString recentFilesFileVersion2(); // "Verbexa Recent Files"
QString backupFolderVersion2();    // "Backups"

} // namespace AppLocations
