#pragma once

#include "document/DocumentBackupHandler.h"
#include "document/DocumentDataFormatFactory.h"

#include <QString>

#include <functional>
#include <memory>

class AppPreferences;
class TranscriptDocument;

// What documents need from the layers above them: the application's preferences (the fallback
// of every document setting), the format registry, the backup store and the recent files list.
// Each is a process-wide hook that the application core installs at start-up and that is reset
// after every test; until then documents work with the default preferences kept in memory
// (InstalledPreferences), no formats, no backups and no recent files. Documents ask the user
// through DocumentDialogs. Main thread only.
class DocumentEnvironment
{
public:
    // The preferences in force: the installed ones, else a default set kept in memory.
    static AppPreferences& preferences();
    // Not owned: the caller keeps the preferences alive until it installs others or none.
    static void setPreferences(AppPreferences* preferences);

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

    // Another window of the program that shows the file a document is to be saved as.
    enum class OtherWindow { None, Saved, Unsaved };
    // How a document's Save As meets the other windows (nothing without hooks): which of them shows
    // a file, and closing them without asking once the user chose to replace that file.
    struct OtherWindowHooks
    {
        std::function<OtherWindow(const TranscriptDocument& document, const QString& path)> find;
        std::function<void(const TranscriptDocument& document, const QString& path)> close;
    };
    static void setOtherWindowHooks(OtherWindowHooks hooks);
    // Unsaved when any other window of the file has unsaved changes.
    static OtherWindow otherWindowOf(const TranscriptDocument& document, const QString& path);
    static void closeOtherWindowsOf(const TranscriptDocument& document, const QString& path);

    // Where exports go by default: the user's Desktop folder, else Downloads, else the home folder.
    static QString desktopFolder();
};
