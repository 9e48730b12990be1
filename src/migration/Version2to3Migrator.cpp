/*
 * Carries the settings of version 2 of the program over into the version-3 files. The static entry
 * points set up one migrator and run it: a check decides from the files on disk whether there is
 * anything to do, the old file is loaded into memory, and the wanted parts are written from it.
 * Loading must come first, because both the preferences and the shortcuts are read from that one
 * object. Without overwriting, existing version-3 files are kept, and recent files and backups are
 * copied too; a run that overwrites leaves those two alone.
 */
#include "migration/Version2to3Migrator.h"

#include "core/Logger.h"
#include "legacyinput/LegacyInputDeviceManager.h"
#include "migration/Version2ShortcutImporter.h"
#include "settings/AppLocations.h"
#include "settings/AppPreferences.h"
#include "settings/MyColors.h"
#include "settings/PrintMargins.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <limits>

namespace {

const QString kCategory = QStringLiteral("settings");

bool isFile(const QString& path)
{
    // QFileInfo follows symbolic links, so a link to a regular file passes, while a folder or a
    // dangling link does not.
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool isFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

// Copies a regular file; an existing target is kept (it holds version-3 data of its own).
void copyFile(const QString& source, const QString& target)
{
    // exists() follows links and reports false for a dangling one, so isSymLink() is needed for a
    // link with a missing target to count as an existing entry as well.
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        return;
    QFile::copy(source, target);
}

} // namespace

// The clock supplies the current time from which the first automatic update date is worked out.
// Nothing is read or written until checkForMigration runs.
Version2to3Migrator::Version2to3Migrator(bool migratePreferences, bool migrateShortcuts, bool overwriteV3,
                                         Version2ShortcutImporter* shortcutImporter)
    : mMigratePreferences(migratePreferences), mMigrateShortcuts(migrateShortcuts), mOverwriteV3(overwriteV3),
      mShortcutImporter(shortcutImporter), mClock([] { return QDateTime::currentDateTime(); })
{
}

Version2to3Migrator::~Version2to3Migrator() = default;

// ---- entry points ---------------------------------------------------------------

void Version2to3Migrator::migrate(bool migratePreferences, bool migrateShortcuts, bool overwriteV3,
                                  Version2ShortcutImporter* shortcutImporter)
{
    Version2to3Migrator migrator(migratePreferences, migrateShortcuts, overwriteV3, shortcutImporter);
    migrator.checkForMigration();
}

void Version2to3Migrator::resetToVersion2Preferences()
{
    // Overwriting is on, so an existing "settings.json" does not stop the run. Shortcuts are off,
    // so no importer is needed.
    migrate(true, false, true);
}

bool Version2to3Migrator::resetAppPreferencesToVersion2(AppPreferences& preferences)
{
    // The older file is read before anything of the current preferences is given up: when it is
    // gone or cannot be read, the preferences and "settings.json" stay as they are.
    const QString oldFile = AppLocations::preferencesFileVersion2();
    // A probe is read first because initialize(), used by the migration itself, accepts an
    // unreadable file and leaves every value at its default; the conversion would then replace the
    // current settings with defaults. Here read() reports the failure and the method stops before
    // changing anything.
    VXPreferences probe;
    probe.setReadOnly(true);
    probe.setFile(oldFile);
    if (!isFile(oldFile) || !probe.read()) {
        Logger::warning(kCategory,
                        QStringLiteral("Preferences not reset to version 2: ") +
                            (probe.errorString().isEmpty() ? QStringLiteral("no version 2 preferences")
                                                           : probe.errorString()));
        return false;
    }
    // The conversion replaces "settings.json" through safe replacement, so a failed write leaves
    // the current file; only once it is there is the store emptied and read from it.
    const QJsonObject before = preferences.copyInternalDictionary();
    resetToVersion2Preferences();
    preferences.resetDictionary();
    if (!preferences.load()) {
        // Only the values in memory are put back; the file on disk may already be the converted
        // one.
        preferences.setInternalDictionary(before);
        return false;
    }
    return true;
}

void Version2to3Migrator::resetToVersion2Shortcuts(Version2ShortcutImporter* shortcutImporter)
{
    // The version-2 preferences file must exist for this too, since the shortcut texts and the
    // device mapping are stored in it.
    migrate(false, true, true, shortcutImporter);
}

bool Version2to3Migrator::version2PreferencesExist()
{
    return isFile(AppLocations::preferencesFileVersion2());
}

// Picks the table colour with the smallest squared distance in red, green and blue. For example,
// 250,10,0 against a candidate 255,0,0 gives 25 + 100 + 0 = 125. No square root is needed, as only
// the order of the distances matters.
QString Version2to3Migrator::nearestColorName(const QColor& color)
{
    // Table order breaks ties. The light variants are the colours version 2 offered.
    static const QStringList names{QStringLiteral("red"),  QStringLiteral("yellow"), QStringLiteral("green"),
                                   QStringLiteral("teal"), QStringLiteral("blue"),   QStringLiteral("gray"),
                                   QStringLiteral("black")};
    const auto& table = MyColors::textColors();
    QString best = QStringLiteral("blue");
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (const QString& name : names) {
        const QColor candidate = table.value(name).light;
        const qint64 dr = candidate.red() - color.red();
        const qint64 dg = candidate.green() - color.green();
        const qint64 db = candidate.blue() - color.blue();
        const qint64 distance = dr * dr + dg * dg + db * db;
        // The strict comparison lets the earlier name win a tie. The first candidate is always
        // taken, since the largest possible distance, 3 * 255 * 255 = 195075, is far below the
        // starting value.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = name;
        }
    }
    return best;
}

// ---- one run --------------------------------------------------------------------

void Version2to3Migrator::checkForMigration()
{
    mV3PrefFile = AppLocations::preferencesFile();
    if (mV3PrefFile.isEmpty())
        return;
    const bool v3Exists = QFileInfo::exists(mV3PrefFile);
    mV2PrefFile = AppLocations::preferencesFileVersion2();
    if (!isFile(mV2PrefFile))
        return;
    // The preferences file decides for the whole run: if it exists and overwriting is off,
    // shortcuts, recent files and backups are not migrated either, even when their own targets are
    // absent.
    if (v3Exists && !mOverwriteV3)
        return;
    Logger::info(kCategory, QStringLiteral("Migrating version 2 preferences"));
    doMigration();
}

void Version2to3Migrator::doMigration()
{
    loadVersion2Preferences();
    if (mMigratePreferences)
        writeVersion3Preferences();
    if (mMigrateShortcuts)
        writeVersion3Shortcuts();
    if (!mOverwriteV3) {
        copyRecentFiles();
        copyBackupFiles();
    }
}

void Version2to3Migrator::loadVersion2Preferences()
{
    mV2Preferences = std::make_unique<VXPreferences>();
    mV2Preferences->setReadOnly(true);
    // The file has to be set before initialize(), which throws NilObjectException without one.
    // initialize() may also switch on debug logging for the whole process if the old file asks for
    // it.
    mV2Preferences->setFile(mV2PrefFile);
    mV2Preferences->initialize();
}

void Version2to3Migrator::writeVersion3Preferences()
{
    if (mV3PrefFile.isEmpty() || (QFileInfo::exists(mV3PrefFile) && !mOverwriteV3))
        return;
    const VXPreferences& v2 = *mV2Preferences;
    mV3Preferences = std::make_unique<AppPreferences>();
    AppPreferences& v3 = *mV3Preferences;
    v3.setFile(mV3PrefFile);

    v3.setFirstTimeUser(v2.getFirstRun());
    v3.setAutosaveEnabled(v2.getAutoSave());
    v3.setAutosaveInterval(v2.getAutoSaveInterval());
    v3.setTimecodeColoring(v2.getColorizeTimeCodes());
    const QColor colour = v2.getTimeCodeColor();
    v3.setTimecodeColor(colour);
    // The colour itself is kept, but what the program reads is the name of a table colour.
    v3.setTimecodeColorName(nearestColorName(colour));
    v3.setNewWindowDimensions(QSizeF(static_cast<double>(v2.getDefaultWindowWidth()),
                                     static_cast<double>(v2.getDefaultWindowHeight())));
    v3.setMediaAspectRatio(v2.getDefaultAspectRatio());
    v3.setAutoUpdateEnabled(v2.getAutoUpdate());
    // The first update check falls two days after the migration, whatever next-check moment
    // version 2 had stored.
    v3.setAutoUpdateWhen(mClock().addDays(2));
    double top = 1;
    double left = 1;
    double bottom = 1;
    double right = 1;
    // Both calls take the margins in the order top, left, bottom, right. The numbers are passed on
    // unconverted, so the unit set next must be the one they were stored in.
    v2.getPrintMargins(top, left, bottom, right);
    v3.setPrintMargins(PrintMargins::newPrintMargins(top, left, bottom, right));
    v3.setPrintUnits(v2.getPrintUnits());
    v3.setTimecodeFPS(v2.getDefaultTimeCodeFPS());
    v3.setTimecodeFormat(v2.getTimeFormat());
    v3.setTimecodeIncludeSource(v2.getIncludeSourceName());
    v3.setTimecodeOmitFrames(v2.getOmitFrames());
    v3.setTimecodeAllowUnbracketed(v2.getUnbracketedTimeCodes());
    v3.setTranscriptFont(v2.getTextFont());
    v3.setTranscriptFontSize(v2.getTextFontSize());

    // A failed write has been logged by the preferences; the migration goes on.
    v3.save();
}

void Version2to3Migrator::writeVersion3Shortcuts()
{
    const QString target = AppLocations::shortcutsFile();
    if (target.isEmpty() || (QFileInfo::exists(target) && !mOverwriteV3))
        return;
    // Without an importer only the shortcuts are skipped; preferences written earlier in the run
    // stay.
    if (mShortcutImporter == nullptr) {
        Logger::warning(kCategory, QStringLiteral("Version 2 shortcuts not migrated: no shortcut importer"));
        return;
    }
    const VXPreferences& v2 = *mV2Preferences;
    // The device mappings are filled in before the import because the importer needs them to
    // translate device triggers.
    LegacyInputDeviceManager legacyDevices;
    legacyDevices.fromString(v2.getInputMapping());

    QString text;
    qint64 version = 2;
    // The older text is used only when it stands alone. With both keys present "shortcuts_v2"
    // wins, and with neither the text is "useDefaults" at format 2, which asks for the factory
    // set.
    if (v2.exists(VXPreferences::KeyShortcuts) && !v2.exists(VXPreferences::KeyShortcutsV2)) {
        text = v2.get(VXPreferences::KeyShortcuts).toString();
        version = 1;
    } else {
        text = v2.getDefault(VXPreferences::KeyShortcutsV2, QStringLiteral("useDefaults")).toString();
    }
    mShortcutImporter->importVersion2Shortcuts(text, version, legacyDevices, target);
}

void Version2to3Migrator::copyRecentFiles()
{
    const QString source = AppLocations::recentFilesFileVersion2();
    const QString target = AppLocations::recentFilesFile();
    if (target.isEmpty() || !isFile(source))
        return;
    copyFile(source, target);
}

void Version2to3Migrator::copyBackupFiles()
{
    const QString source = AppLocations::backupFolderVersion2();
    if (!isFolder(source))
        return;
    const QString target = AppLocations::backupFolder();
    // The target folder is not created here; if it is absent, no backups are copied.
    if (!isFolder(target))
        return;
    const QDir sourceDir(source);
    // Regular files only (no folders, pipes or devices), in name order.
    const QFileInfoList items = sourceDir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo& item : items) {
        // suffix() is the part after the last dot, so "notes.old.verdoc" gives "verdoc" and is
        // copied, while "notes.verdoc.tmp" is passed over.
        const QString extension = item.suffix();
        if (extension.compare(QLatin1String("verdoc"), Qt::CaseInsensitive) != 0 &&
            extension.compare(QLatin1String("vdc"), Qt::CaseInsensitive) != 0)
            continue;
        if (!item.isFile())
            continue;
        copyFile(item.absoluteFilePath(), QDir(target).filePath(item.fileName()));
    }
}
