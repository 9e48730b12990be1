#include "document/DocumentEnvironment.h"

#include "settings/AppPreferences.h"

#include <QDir>
#include <QStandardPaths>

namespace {

struct State
{
    AppPreferences* preferences = nullptr;
    std::unique_ptr<AppPreferences> defaultPreferences;
    std::shared_ptr<DocumentDialogs> dialogs;
    std::shared_ptr<DocumentDataFormatFactory> formats;
    std::shared_ptr<DocumentBackupHandler> backups;
    DocumentEnvironment::RecentFileHook recentFiles;
};

State& state()
{
    static State s;
    return s;
}

} // namespace

AppPreferences& DocumentEnvironment::preferences()
{
    State& s = state();
    if (s.preferences != nullptr)
        return *s.preferences;
    if (!s.defaultPreferences)
        s.defaultPreferences = std::make_unique<AppPreferences>();
    return *s.defaultPreferences;
}

void DocumentEnvironment::setPreferences(AppPreferences* preferences)
{
    state().preferences = preferences;
}

DocumentDialogs& DocumentEnvironment::dialogs()
{
    State& s = state();
    if (!s.dialogs)
        s.dialogs = std::make_shared<DocumentDialogs>();
    return *s.dialogs;
}

void DocumentEnvironment::setDialogs(std::shared_ptr<DocumentDialogs> dialogs)
{
    state().dialogs = std::move(dialogs);
}

const DocumentDataFormatFactory* DocumentEnvironment::dataFormatFactory()
{
    return state().formats.get();
}

void DocumentEnvironment::setDataFormatFactory(std::shared_ptr<DocumentDataFormatFactory> factory)
{
    state().formats = std::move(factory);
}

DocumentBackupHandler* DocumentEnvironment::backupHandler()
{
    return state().backups.get();
}

void DocumentEnvironment::setBackupHandler(std::shared_ptr<DocumentBackupHandler> handler)
{
    state().backups = std::move(handler);
}

void DocumentEnvironment::setRecentFileHook(RecentFileHook hook)
{
    state().recentFiles = std::move(hook);
}

void DocumentEnvironment::addRecentFile(const QString& path)
{
    if (state().recentFiles)
        state().recentFiles(path);
}

QString DocumentEnvironment::desktopFolder()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return desktop.isEmpty() ? QDir::homePath() : desktop;
}

void DocumentEnvironment::resetForTesting()
{
    State& s = state();
    s.preferences = nullptr;
    s.defaultPreferences.reset();
    s.dialogs.reset();
    s.formats.reset();
    s.backups.reset();
    s.recentFiles = nullptr;
}
