#pragma once

#include "document/DocumentBackupHandler.h"
#include "document/DocumentDataFormatFactory.h"
#include "document/DocumentDialogs.h"

#include <QString>

#include <functional>
#include <memory>

class AppPreferences;

// What documents need from the layers above them: the application's preferences (the fallback
// of every document setting), the dialogs, the format registry, the backup store and the recent
// files list. The application core installs each at start-up; until then documents work with an
// in-memory set of default preferences, dialogs that cancel, no formats, no backups and no recent
// files. Main thread only.
class DocumentEnvironment
{
public:
    // The preferences in force: the installed ones, else a default set kept in memory.
    static AppPreferences& preferences();
    // Not owned: the caller keeps the preferences alive until it installs others or none.
    static void setPreferences(AppPreferences* preferences);

    static DocumentDialogs& dialogs();
    static void setDialogs(std::shared_ptr<DocumentDialogs> dialogs);

    // None until the formats layer installs its registry.
    static const DocumentDataFormatFactory* dataFormatFactory();
    static void setDataFormatFactory(std::shared_ptr<DocumentDataFormatFactory> factory);

    // None until the backup store installs itself.
    static DocumentBackupHandler* backupHandler();
    static void setBackupHandler(std::shared_ptr<DocumentBackupHandler> handler);

    // Puts a document file at the top of the recent files (nothing without a hook).
    using RecentFileHook = std::function<void(const QString& path)>;
    static void setRecentFileHook(RecentFileHook hook);
    static void addRecentFile(const QString& path);

    // The user's desktop folder (the home folder when there is none).
    static QString desktopFolder();

    // Back to the state before start-up: default preferences (fresh), dialogs, no hooks.
    static void resetForTesting();
};
