/*
 * Holds the process-wide hooks through which documents reach the layers above them. Each hook sits
 * in a function-local static, built on first use, so installing one does not depend on the order
 * in which static objects of different files are initialized. The setters install a hook and the
 * other methods look it up anew on each call, so a replacement takes effect from the next call.
 * Preferences and the desktop folder are not stored here but passed on to InstalledPreferences and
 * FileUtilities.
 */
#include "document/DocumentEnvironment.h"

#include "core/FileUtilities.h"
#include "settings/InstalledPreferences.h"
#include "system/ProcessHook.h"

namespace {

ProcessHook<std::shared_ptr<DocumentDataFormatFactory>>& formats()
{
    static ProcessHook<std::shared_ptr<DocumentDataFormatFactory>> hook;
    return hook;
}

ProcessHook<std::shared_ptr<DocumentBackupHandler>>& backups()
{
    static ProcessHook<std::shared_ptr<DocumentBackupHandler>> hook;
    return hook;
}

ProcessHook<DocumentEnvironment::RecentFileHook>& recentFiles()
{
    static ProcessHook<DocumentEnvironment::RecentFileHook> hook;
    return hook;
}

ProcessHook<DocumentEnvironment::OtherWindowHooks>& otherWindows()
{
    static ProcessHook<DocumentEnvironment::OtherWindowHooks> hook;
    return hook;
}

} // namespace

AppPreferences& DocumentEnvironment::preferences()
{
    return InstalledPreferences::get();
}

void DocumentEnvironment::setPreferences(AppPreferences* preferences)
{
    InstalledPreferences::install(preferences);
}

const DocumentDataFormatFactory* DocumentEnvironment::dataFormatFactory()
{
    // The installed registry lives as long as it stays installed.
    return formats().get().get();
}

void DocumentEnvironment::setDataFormatFactory(std::shared_ptr<DocumentDataFormatFactory> factory)
{
    formats().install(std::move(factory));
}

// The pointer is borrowed from the installed shared_ptr: fetch it again for each use, as
// installing another handler may destroy this one.
DocumentBackupHandler* DocumentEnvironment::backupHandler()
{
    return backups().get().get();
}

void DocumentEnvironment::setBackupHandler(std::shared_ptr<DocumentBackupHandler> handler)
{
    backups().install(std::move(handler));
}

void DocumentEnvironment::setRecentFileHook(RecentFileHook hook)
{
    recentFiles().install(std::move(hook));
}

void DocumentEnvironment::addRecentFile(const QString& path)
{
    // The local copy keeps the function alive while it runs, even if it installs another hook.
    if (const RecentFileHook hook = recentFiles().get())
        hook(path);
}

void DocumentEnvironment::setOtherWindowHooks(OtherWindowHooks hooks)
{
    otherWindows().install(std::move(hooks));
}

DocumentEnvironment::OtherWindow DocumentEnvironment::otherWindowOf(const TranscriptDocument& document,
                                                                    const QString& path)
{
    const OtherWindowHooks hooks = otherWindows().get();
    // The two hooks are tested separately, as either may be empty. Without find, no file counts as
    // shown elsewhere, and Save As goes on without a question.
    return hooks.find ? hooks.find(document, path) : OtherWindow::None;
}

void DocumentEnvironment::closeOtherWindowsOf(const TranscriptDocument& document, const QString& path)
{
    const OtherWindowHooks hooks = otherWindows().get();
    if (hooks.close)
        hooks.close(document, path);
}

QString DocumentEnvironment::desktopFolder()
{
    return FileUtilities::userDesktopFolder();
}
