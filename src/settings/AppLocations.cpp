#include "settings/AppLocations.h"

#include "core/Logger.h"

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
    if (isFolder(folder))
        return folder;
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
    if (isFolder(folder))
        return folder;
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
