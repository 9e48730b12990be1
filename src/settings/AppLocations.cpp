#include "settings/AppLocations.h"

#include "core/Logger.h"
#include "system/FileSystem.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kFolderName = QStringLiteral("Verbexa");

// An XDG base folder: the variable when it holds an absolute path, else the default under $HOME.
QString xdgFolder(const char* variable, const QString& fallbackUnderHome)
{
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty())
        home = QDir::homePath();
    return QDir::cleanPath(home + QLatin1Char('/') + fallbackUnderHome);
}

bool isFolder(const QString& path)
{
    return QFileInfo(path).isDir();
}

// Makes a folder only its owner can enter (the parents as the umask says), and tells whether a
// folder is there afterwards.
bool makePrivateFolder(const QString& path)
{
    const QFileInfo info(path);
    QDir().mkpath(info.absolutePath());
    QDir().mkdir(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return isFolder(path);
}

// A folder the program keeps private that has become open to others (made by hand, or by a
// program with a loose umask) is made private (0700) again when it grants any of the forbidden
// permission bits. Only a real folder of the user's own is changed: never one reached through a
// link, never someone else's.
void keepPrivate(const QString& path, const QString& category, unsigned forbidden)
{
    FileStatus folder;
    if (FileSystem::linkStatus(path, folder) != 0 || !folder.isFolder())
        return;
    if (folder.owner != FileSystem::currentUser() || (folder.mode & forbidden) == 0)
        return;
    const QString mode = QStringLiteral("%1").arg(folder.mode, 4, 8, QLatin1Char('0'));
    if (const int error = FileSystem::changeFolderMode(path, 0700)) {
        Logger::error(category, QStringLiteral("The folder ") + path +
                                    QStringLiteral(" is open to other users (mode ") + mode +
                                    QStringLiteral(") and could not be made private: ") +
                                    FileSystem::errorText(error));
        return;
    }
    Logger::warning(category, QStringLiteral("The folder ") + path +
                                  QStringLiteral(" was open to other users (mode ") + mode +
                                  QStringLiteral("); it is private again (0700)."));
}

QString childOfVersion2Folder(const QString& name)
{
    const QString folder = AppLocations::settingsFolderVersion2();
    if (!isFolder(folder))
        return QString();
    return folder + QLatin1Char('/') + name;
}

} // namespace

namespace AppLocations {

QString applicationDataFolder()
{
    return xdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share"));
}

QString preferencesFolder()
{
    return xdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config"));
}

QString settingsFolder()
{
    const QString folder = applicationDataFolder() + QLatin1Char('/') + kFolderName;
    if (isFolder(folder)) {
        // Others who may write here could put links where the program writes its files.
        keepPrivate(folder, QStringLiteral("settings"), 022);
        return folder;
    }
    if (!makePrivateFolder(folder))
        Logger::error(QStringLiteral("settings"),
                      QStringLiteral("Cannot create Verbexa settings folder. Using default settings."));
    return folder;
}

QString settingsFolderChild(const QString& name)
{
    const QString folder = settingsFolder();
    if (!isFolder(folder))
        return QString();
    return folder + QLatin1Char('/') + name;
}

QString preferencesFile()
{
    return settingsFolderChild(QStringLiteral("settings.json"));
}

QString shortcutsFile()
{
    return settingsFolderChild(QStringLiteral("shortcuts.json"));
}

QString uiStateFile()
{
    return settingsFolderChild(QStringLiteral("uistate.json"));
}

QString recentFilesFile()
{
    return settingsFolderChild(QStringLiteral("recents.bin"));
}

QString logFile()
{
    return settingsFolderChild(QStringLiteral("verbexa_log.txt"));
}

QString backupFolder()
{
    const QString folder = settingsFolderChild(QStringLiteral("Backups"));
    if (folder.isEmpty())
        return QString();
    // A link in its place could send every backup into a folder that others read: it is refused
    // like a plain file in the way.
    FileStatus entry;
    if (FileSystem::linkStatus(folder, entry) == 0 && entry.isSymbolicLink()) {
        Logger::error(QStringLiteral("backup"), QStringLiteral("Cannot use Verbexa backups folder: ") +
                                                    folder +
                                                    QStringLiteral(" is a link, not a folder of its own."));
        return QString();
    }
    if (isFolder(folder)) {
        // Backups are whole transcripts: no one else may even list them.
        keepPrivate(folder, QStringLiteral("backup"), 077);
        return folder;
    }
    // A plain file in the way, or a folder that cannot be made: backups would fail one by one
    // later, so say so now and give no folder.
    const bool inTheWay = QFileInfo::exists(folder) || QFileInfo(folder).isSymLink();
    if (inTheWay || !makePrivateFolder(folder)) {
        Logger::error(QStringLiteral("backup"), QStringLiteral("Cannot create Verbexa backups folder."));
        return QString();
    }
    return folder;
}

QString settingsFolderVersion2()
{
    return preferencesFolder() + QLatin1Char('/') + kFolderName;
}

QString preferencesFileVersion2()
{
    return childOfVersion2Folder(QStringLiteral("Verbexa Preferences"));
}

QString recentFilesFileVersion2()
{
    return childOfVersion2Folder(QStringLiteral("Verbexa Recent Files"));
}

QString backupFolderVersion2()
{
    return childOfVersion2Folder(QStringLiteral("Backups"));
}

} // namespace AppLocations
