/*
 * Builds the version-2 home folders that the migration tests start from and stands in for the
 * shortcut converter. A test first puts version-2 files in place, then runs the migration, and
 * compares folder snapshots or the recorded importer calls afterwards. Both folder paths are
 * derived from the one temporary folder that the home object owns.
 */
#include "MigrationTestSupport.h"

#include "legacyinput/LegacyInputDeviceManager.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace migration_test {

namespace {

// Copies the files directly inside the folder, without subfolders or hidden files. QFile::copy
// does not overwrite, so a file already at the target stays as it was.
void copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QFileInfo& item : QDir(from).entryInfoList(QDir::Files | QDir::NoDotAndDotDot))
        QFile::copy(item.absoluteFilePath(), to + QLatin1Char('/') + item.fileName());
}

} // namespace

// The header declares mTemp before mHome, so the temporary folder exists when its subfolder names
// are handed over, and it outlives mHome on destruction. The names data and config must match
// those in v2Folder() and v3Folder().
Version2Home::Version2Home() : mHome(mTemp, QStringLiteral("data"), QStringLiteral("config")) {}

Version2Home::~Version2Home() = default;

QString Version2Home::v2Folder() const
{
    return mTemp.file(QStringLiteral("config/Verbexa"));
}

QString Version2Home::v3Folder() const
{
    return mTemp.file(QStringLiteral("data/Verbexa"));
}

void Version2Home::installFixture() const
{
    const QString fixtures = QStringLiteral(VERBEXA_FIXTURES);
    QDir().mkpath(v2Folder());
    QFile::copy(fixtures + QStringLiteral("/Verbexa Preferences"), v2PreferencesFile());
    QFile::copy(fixtures + QStringLiteral("/Verbexa Recent Files"), v2RecentFiles());
    copyFolder(fixtures + QStringLiteral("/Backups"), v2Backups());
}

void Version2Home::writeV2Preferences(const QByteArray& content) const
{
    QDir().mkpath(v2Folder());
    verbexa::test::writeBytes(v2PreferencesFile(), content);
}

QMap<QString, QByteArray> Version2Home::snapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    // Hidden files are included so that a stray dot file shows up as a difference. Folders are not
    // listed, so an empty one leaves no trace in the snapshot.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), verbexa::test::readBytes(path));
    }
    return files;
}

void FakeShortcutImporter::importVersion2Shortcuts(const QString& shortcutText, qint64 formatVersion,
                                                   const LegacyInputDeviceManager& legacyDevices,
                                                   const QString& shortcutsFile)
{
    // The mappings start empty and are filled from the manager's elements below, before the call
    // is stored.
    Call call{shortcutText, formatVersion, {}, shortcutsFile};
    for (const InputElement& element : legacyDevices.elements())
        call.mappings.append(element.toString());
    calls.push_back(call);

    // The text, version and mappings go into the file too, so its bytes depend on what was passed
    // in.
    QJsonObject object{{QStringLiteral("__type__"), QStringLiteral("shortcuts")},
                       {QStringLiteral("__schema__"), 30},
                       {QStringLiteral("imported"), shortcutText},
                       {QStringLiteral("version"), formatVersion},
                       {QStringLiteral("mappings"), QJsonArray::fromStringList(call.mappings)}};
    verbexa::test::writeBytes(shortcutsFile, QJsonDocument(object).toJson());
}

} // namespace migration_test
