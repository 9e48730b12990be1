#include "document/BackupManager.h"

#include "core/IOException.h"
#include "core/Logger.h"
#include "core/SafeFileSwapper.h"
#include "document/DocumentEnvironment.h"
#include "document/FileBackendVersion2.h"
#include "document/TranscriptDocument.h"
#include "document/VXDocument.h"
#include "settings/AppLocations.h"
#include "settings/ZDK_DictionaryFile.h"
#include "system/ProcessHook.h"
#include "system/TickClock.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <exception>

namespace {

ProcessHook<std::weak_ptr<BackupManager>>& installedManager()
{
    static ProcessHook<std::weak_ptr<BackupManager>> hook;
    return hook;
}

bool nameIsTaken(const QFileInfo& file)
{
    // A dangling link still occupies the name.
    return file.exists() || file.isSymLink();
}

bool deleteFile(const QFileInfo& file, const char* what)
{
    const QString path = FileUtilities::nativePath(file);
    if (!nameIsTaken(QFileInfo(path)))
        return true;
    if (QFile::remove(path))
        return true;
    Logger::error(BackupManager::Category,
                  QStringLiteral("Could not delete ") + QLatin1String(what) + QStringLiteral(" ") + path);
    return false;
}

} // namespace

BackupManager::BackupManager(const QDateTime& startupTime) : mStartupTime(startupTime) {}

std::shared_ptr<BackupManager> BackupManager::install(const QDateTime& startupTime)
{
    auto manager = std::make_shared<BackupManager>(startupTime);
    DocumentEnvironment::setBackupHandler(manager);
    installedManager().install(manager);
    return manager;
}

std::shared_ptr<BackupManager> BackupManager::installed()
{
    std::shared_ptr<BackupManager> manager = installedManager().get().lock();
    if (!manager || DocumentEnvironment::backupHandler() != manager.get())
        return nullptr;
    return manager;
}

qint64 BackupManager::systemTicks()
{
    // The program's one tick clock, which does not count time spent suspended. The names only need
    // to be fresh: a taken name moves on to the next number, and nothing orders backups by their
    // names, so counting suspended time as well (a boot-time clock) would buy nothing.
    return TickClock::sixtieths();
}

qint64 BackupManager::ticks() const
{
    return mTickClock ? mTickClock() : systemTicks();
}

BackupManager::OptionalItem BackupManager::getUniqueBackupFile(const QString& extension) const
{
    qint64 tick = ticks();
    const QString folder = AppLocations::backupFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        Logger::error(Category, QStringLiteral("Cannot write to backup folder."));
        return std::nullopt;
    }
    const QDir dir(folder);
    for (int attempt = 0; attempt < MaxNameTries; ++attempt, ++tick) {
        const QFileInfo candidate(dir.filePath(QString::number(tick) + u'.' + extension));
        if (!nameIsTaken(candidate))
            return candidate;
    }
    Logger::error(Category, QStringLiteral("Cannot generate a backup file reference."));
    return std::nullopt;
}

void BackupManager::backupDocument(TranscriptDocument& document)
{
    const OptionalItem file = getUniqueBackupFile(BackupExtension);
    if (!file)
        return;

    FileBackend::SaveResult result = FileBackend::SaveResultError;
    try {
        FileBackendVersion2 backend(*file);
        backend.setBackup(true);
        result = backend.save(document);
    } catch (const std::exception& error) {
        // The backend reports failed writes as SaveResultError; anything else must not stop the autosave
        // either.
        Logger::error(Category, QStringLiteral("Error writing backup ") + FileUtilities::nativePath(*file) +
                                    QStringLiteral(": ") + QString::fromUtf8(error.what()));
        result = FileBackend::SaveResultError;
    }

    if (result == FileBackend::SaveResultSaved) {
        assignBackupToDocument(*file, document);
        return;
    }
    Logger::error(Category, QStringLiteral("Could not write a backup of ") + document.title() +
                                QStringLiteral("; the previous backup stays in force."));
    // The name was free a moment ago, so whatever lies there now is a piece of this failed write:
    // it must not be offered for recovery at the next start.
    deleteFile(QFileInfo(FileUtilities::nativePath(*file)), "incomplete backup");
}

void BackupManager::assignBackupToDocument(const Item& file, const TranscriptDocument& document)
{
    const auto found = mDocumentMap.find(&document);
    if (found != mDocumentMap.end()) {
        const Item& previous = found->second;
        if (!FileUtilities::equals(previous, file))
            deleteFile(previous, "previous backup");
    }
    mDocumentMap.insert_or_assign(&document, file);
}

void BackupManager::removeBackup(const TranscriptDocument& document)
{
    const auto found = mDocumentMap.find(&document);
    if (found == mDocumentMap.end())
        return;
    deleteFile(found->second, "backup");
    mDocumentMap.erase(found);
}

void BackupManager::forgetDocument(const TranscriptDocument& document)
{
    mDocumentMap.erase(&document);
}

BackupManager::OptionalItem BackupManager::backupFileOf(const TranscriptDocument& document) const
{
    const auto found = mDocumentMap.find(&document);
    if (found == mDocumentMap.end())
        return std::nullopt;
    return found->second;
}

bool BackupManager::isDocumentFile(const Item& file)
{
    const QString extension = file.suffix();
    for (const char* own : {"vdc", "verdoc", "verbexa3"}) {
        if (extension.compare(QLatin1String(own), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QList<BackupManager::Item> BackupManager::getBackupFiles()
{
    QList<Item> files;
    const QString folder = AppLocations::backupFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return files;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        // A temporary file keeps the extension of the backup it is written for; a killed writer's
        // piece of one must never be offered as a backup.
        if (isDocumentFile(entry) && !SafeFileSwapper::isTemporaryName(entry.fileName()))
            files.append(entry);
    }
    return files;
}

int BackupManager::removeStaleTemporaries()
{
    const QString folder = AppLocations::backupFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return 0;
    // Backups are named by numbers only: a temporary of one is the program's own, whatever mark
    // its file system could keep.
    static const QRegularExpression temporary(QStringLiteral("^([0-9]+)-temp(-[0-9]+)?\\.(verdoc)$"),
                                              QRegularExpression::CaseInsensitiveOption);
    QStringList targets;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden)) {
        const QRegularExpressionMatch match = temporary.match(name);
        const QString target = match.hasMatch() ? match.captured(1) + u'.' + match.captured(3) : QString();
        if (!target.isEmpty() && !targets.contains(target))
            targets.append(target);
    }
    int removed = 0;
    for (const QString& target : targets)
        removed += SafeFileSwapper::removeStaleTemporaries(QDir(folder).filePath(target), true);
    return removed;
}

bool BackupManager::readsWhole(const Item& file)
{
    // Every line of a document file ends with a line break, and a line break inside a value is
    // written escaped: a backup cut short within a line (the transcript's line is nearly all of
    // the file) ends without one.
    QByteArray bytes;
    try {
        bytes =
            FileUtilities::readFileBytes(FileUtilities::nativePath(file), ZDK_DictionaryFile::MaxFileSize);
    } catch (const std::exception&) {
        return false;
    }
    return bytes.endsWith('\n');
}

InPlaceWriteJournal::Offer BackupManager::offerInterruptedSave(const QString& target,
                                                               const QByteArray& content,
                                                               const QDateTime& savedAt)
{
    InPlaceWriteJournal::Offer offer;
    const QFileInfo document(target);
    // Settings files are written again as soon as the user changes them.
    if (!isDocumentFile(document))
        return offer;
    offer.wanted = true;
    // The version-3 format keeps no backup name; a key=value document gets the one of the file
    // it was saved as, which the backups window shows.
    const bool keyValue = document.suffix().compare(QStringLiteral("verbexa3"), Qt::CaseInsensitive) != 0;
    QByteArray bytes = content;
    if (keyValue) {
        ZDK_DictionaryFile format;
        QVariantMap elements;
        if (format.parse(elements, content)) {
            elements.insert(TranscriptDocument::KeyBackupName, document.fileName());
            bytes = format.toBytes(elements, true);
        }
    }
    const OptionalItem file =
        BackupManager().getUniqueBackupFile(keyValue ? BackupExtension : document.suffix().toLower());
    if (!file) {
        offer.problem = QStringLiteral("the backups folder has no room for it");
        return offer;
    }
    const QString path = FileUtilities::nativePath(*file);
    try {
        SafeFileSwapper::replaceFile(path, bytes);
    } catch (const IOException& error) {
        offer.problem = error.message();
        return offer;
    }
    // Dated when it was saved: work of an earlier run, which the backups window lets the user
    // recover (a backup of this run it would take for an open document's own).
    QFile written(path);
    if (!written.open(QIODevice::ReadWrite) ||
        !written.setFileTime(savedAt, QFileDevice::FileModificationTime))
        Logger::warning(Category,
                        QStringLiteral("Could not date the backup ") + path + QStringLiteral(" back"));
    Logger::warning(Category, QStringLiteral("The text of a save of ") + target +
                                  QStringLiteral(" that was cut off is kept as the backup ") + path);
    offer.told = QStringLiteral("The text that was being saved is offered for recovery in Verbexa Backups "
                                "(Window > Show Backups).");
    return offer;
}

bool BackupManager::isTrueBackup(const Item& file) const
{
    const QDateTime modified = QFileInfo(FileUtilities::nativePath(file)).lastModified();
    return modified.isValid() && modified < mStartupTime;
}

QString BackupManager::getBackupTitle(const Item& file)
{
    const QString name = file.fileName();
    // The version-3 format keeps no backup name, so its title is always the file name.
    if (file.suffix().compare(QStringLiteral("verbexa3"), Qt::CaseInsensitive) == 0)
        return name;
    QString title;
    try {
        VXDocument store;
        if (!store.open(file, true)) {
            Logger::warning(Category,
                            QStringLiteral("Backup ") + FileUtilities::nativePath(file) +
                                QStringLiteral(" cannot be read as a document; listed by its name."));
        } else if (!readsWhole(file)) {
            // A piece of a backup may still read as a document: it is never offered under the
            // title of a whole one.
            Logger::warning(Category, QStringLiteral("Backup ") + FileUtilities::nativePath(file) +
                                          QStringLiteral(" is cut short; listed by its name."));
        } else {
            title = store.getElementSafe(TranscriptDocument::KeyBackupName);
        }
    } catch (const std::exception& error) {
        Logger::warning(Category, QStringLiteral("Backup ") + FileUtilities::nativePath(file) +
                                      QStringLiteral(" cannot be read: ") + QString::fromUtf8(error.what()));
        title.clear();
    }
    return title.trimmed().isEmpty() ? name : title;
}
