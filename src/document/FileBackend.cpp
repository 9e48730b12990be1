#include "document/FileBackend.h"

#include "core/Globals.h"
#include "core/IOException.h"
#include "core/Logger.h"
#include "core/MessageTypes.h"
#include "core/TextUtilities.h"
#include "core/ZanException.h"
#include "document/DocumentDialogs.h"
#include "document/DocumentEnvironment.h"
#include "document/TranscriptDocument.h"
#include "system/FileSystem.h"

#include <QHash>
#include <QtGlobal>

#include <exception>
#include <system_error>

namespace {

// Larger files are not read to be compared: no document is as large.
constexpr qint64 kMaxComparedSize = 512 * 1024 * 1024;

// Why a write failed, for the user: the system's words for its error (the writer's message names
// temporary files and steps of its own); the program's own refusals say what the file is.
QString writeFailureReason(const RuntimeException& error)
{
    const int number = error.errorNumber();
    if (number > 0 && number < FileSystem::NotRegularFile)
        return qt_error_string(number);
    return error.message();
}

std::shared_future<QByteArray> readyDigest(const QByteArray& digest)
{
    std::promise<QByteArray> made;
    made.set_value(digest);
    return made.get_future().share();
}

// The digest of a document's bytes costs a millisecond or more for a long transcript; an open or
// a save need not wait for it.
std::shared_future<QByteArray> digestOnWorker(const QByteArray& bytes)
{
    try {
        return std::async(std::launch::async, [bytes] { return FileBackend::contentDigest(bytes); }).share();
    } catch (const std::system_error&) {
        // No thread to be had: made here.
        return readyDigest(FileBackend::contentDigest(bytes));
    }
}

} // namespace

FileBackend::FileBackend(const OptionalItem& file) : mFile(file) {}

QString FileBackend::getExtension() const
{
    return QString();
}

QString FileBackend::getTitle() const
{
    return mFile ? mFile->fileName() : QString();
}

void FileBackend::open(TranscriptDocument& document)
{
    if (!mFile)
        throw ZanException(QStringLiteral("Undefined file"));
    const QString path = FileUtilities::nativePath(*mFile);
    if (!QFileInfo::exists(path))
        throw ZanException(QStringLiteral("File ") + path + QStringLiteral(" does not exist"));
    mReadDigest.reset();
    // Taken before the read: a write that comes while the file is read changes it.
    FileStatus before;
    const bool haveBefore = FileSystem::status(path, before) == 0;
    const bool beforeShowsWrites = haveBefore && FileSystem::statusShowsLaterWrites(before);
    try {
        openVersion(document);
        document.setOutdatedFormat(false);
        document.setDirty(false, false);
    } catch (const IOException& error) {
        throw ZanException(QStringLiteral("IO Error: ") + error.message());
    }
    rememberFileState(haveBefore ? &before : nullptr, beforeShowsWrites);
}

FileBackend::SaveResult FileBackend::save(TranscriptDocument& document)
{
    if (!mFile)
        return saveAs(document);
    // A backup goes to a fresh name of its own, which nobody else writes.
    if (mBackup)
        return write(document, nullptr, nullptr);
    // Another program may have written the file since: replacing it unasked would lose its text.
    const std::optional<SaveResult> result = writeAsking(document, true);
    return result ? *result : saveAs(document);
}

std::optional<FileBackend::SaveResult> FileBackend::writeAsking(TranscriptDocument& document, bool askFirst)
{
    const QString path = FileUtilities::nativePath(*mFile);
    auto when = DocumentDialogs::ChangedWhen::SinceOpenedOrSaved;
    bool ask = false;
    for (;;) {
        SafeFileSwapper::ExpectedTarget seen = SafeFileSwapper::lookAt(path);
        if (!ask) {
            ask = askFirst && changedSinceKnown(path, seen);
            // Unchanged, the file holds what this backend knows, whose digest it has.
            if (!ask)
                attachContent(seen, path, askFirst ? mKnownDigest : std::shared_future<QByteArray>(), false);
        }
        if (ask) {
            // The version the question is about, content and all: a newer one written while the
            // question is up must be told from it, and a file only touched meanwhile must not.
            attachContent(seen, path, {}, true);
            const DocumentDialogs::ChangedFileAnswer answer =
                DocumentDialogs::askReplaceChangedFile(path, when);
            // The question told of the change: the window's look at the file as it comes to the
            // front again does not tell of it a second time.
            rememberToldState();
            if (answer == DocumentDialogs::ChangedFileAnswer::SaveAs)
                return std::nullopt;
            if (answer == DocumentDialogs::ChangedFileAnswer::Cancel)
                return SaveResultCancelled;
            // The answer is about the version the user was told of, not about one written since.
            if (!SafeFileSwapper::stillAsSeen(seen, path)) {
                Logger::warning(QStringLiteral("file"),
                                getTitle() +
                                    QStringLiteral(" was changed on disk again while it was asked about"));
                when = DocumentDialogs::ChangedWhen::WhileAsked;
                continue;
            }
            Logger::warning(QStringLiteral("file"),
                            getTitle() + QStringLiteral(" was changed on disk; replaced as asked"));
        }
        bool changedMeanwhile = false;
        const SaveResult result = write(document, &seen, &changedMeanwhile);
        if (!changedMeanwhile)
            return result;
        // Nothing was written over the other version: the user decides, as before any save.
        Logger::warning(QStringLiteral("file"),
                        getTitle() + QStringLiteral(" was changed by another program while it "
                                                    "was saved; nothing was written over it"));
        ask = true;
        when = DocumentDialogs::ChangedWhen::WhileSaving;
    }
}

void FileBackend::attachContent(SafeFileSwapper::ExpectedTarget& seen, const QString& path,
                                std::shared_future<QByteArray> knownDigest, bool readNow)
{
    if (!seen.exists)
        return;
    // Read after the status was taken, so that what it holds is no older than the status. Where a
    // later write could leave the status as it is, the content has to be known.
    if (!knownDigest.valid() && (readNow || !seen.statusShowsWrites)) {
        if (const std::optional<QByteArray> digest = contentDigest(path))
            knownDigest = readyDigest(*digest);
    }
    if (knownDigest.valid()) {
        seen.sameContent = [digest = std::move(knownDigest)](const QString& file) {
            const std::optional<QByteArray> now = contentDigest(file);
            return now && *now == digest.get();
        };
    }
}

FileBackend::SaveResult FileBackend::write(TranscriptDocument& document,
                                           const SafeFileSwapper::ExpectedTarget* expected,
                                           bool* changedMeanwhile)
{
    mReadDigest.reset();
    mWrittenStatus.reset();
    mWriteFailure.reset();
    const QString path = mFile ? FileUtilities::nativePath(*mFile) : QString();
    mExpectedTarget = expected;
    try {
        saveVersion(document);
        mExpectedTarget = nullptr;
    } catch (const RuntimeException& error) {
        mExpectedTarget = nullptr;
        if (changedMeanwhile && error.errorNumber() == SafeFileSwapper::TargetChanged) {
            *changedMeanwhile = true;
            return SaveResultError;
        }
        Logger::error(QStringLiteral("file"),
                      QStringLiteral("Error saving ") + getTitle() + QStringLiteral(": ") + error.message());
        mWriteFailure = WriteFailure{path, writeFailureReason(error)};
        return SaveResultError;
    } catch (const std::exception& error) {
        mExpectedTarget = nullptr;
        Logger::error(QStringLiteral("file"), QStringLiteral("Error saving ") + getTitle() +
                                                  QStringLiteral(": ") + QString::fromUtf8(error.what()));
        mWriteFailure = WriteFailure{path, QString::fromUtf8(error.what())};
        return SaveResultError;
    }
    if (!mBackup) {
        document.setOutdatedFormat(false);
        document.setDirty(false, false);
        rememberFileState();
    }
    return SaveResultSaved;
}

FileBackend::SaveResult FileBackend::saveAs(TranscriptDocument& document)
{
    const QString extension = getExtension();
    QString name = document.title();
    if (!extension.isEmpty() && !name.endsWith(u'.' + extension, Qt::CaseInsensitive))
        name = TextUtilities::changeExtension(name, extension);

    std::optional<QString> startFile;
    if (mFile)
        startFile = FileUtilities::nativePath(*mFile);
    std::optional<QString> chosen = DocumentDialogs::saveDocumentAs(startFile, name);
    // One window for one file: a file another window shows is taken from it only as the user says.
    DocumentEnvironment::OtherWindow other = DocumentEnvironment::OtherWindow::None;
    while (chosen) {
        other = DocumentEnvironment::otherWindowOf(document, *chosen);
        if (other == DocumentEnvironment::OtherWindow::None)
            break;
        const DocumentDialogs::OpenFileAnswer answer =
            DocumentDialogs::askReplaceOpenFile(*chosen, other == DocumentEnvironment::OtherWindow::Unsaved);
        if (answer == DocumentDialogs::OpenFileAnswer::Replace)
            break;
        if (answer == DocumentDialogs::OpenFileAnswer::Cancel)
            return SaveResultCancelled;
        chosen = DocumentDialogs::saveDocumentAs(*chosen, QFileInfo(*chosen).fileName());
    }
    if (!chosen)
        return SaveResultCancelled;

    // The new file is tried first; the document keeps its old file unless the write succeeds, so
    // a failed Save As never leaves the title naming a file that does not hold the document.
    const OptionalItem oldFile = mFile;
    // Its own file chosen again: another program's version there is asked about as by Save.
    const bool ownFile = oldFile && FileUtilities::equals(Item(*chosen), oldFile);
    mPreviousFile = oldFile;
    mFile = Item(*chosen);
    std::optional<SaveResult> written;
    try {
        // Another file was chosen in the save dialog, which asked before replacing anything
        // there; what it replaces is the file as it is when the writing starts.
        written = writeAsking(document, ownFile);
    } catch (...) {
        mFile = oldFile;
        mPreviousFile.reset();
        throw;
    }
    mPreviousFile.reset();
    if (!written) {
        // Changed by another program while it was saved, and the user wants another name.
        mFile = oldFile;
        return saveAs(document);
    }
    const SaveResult result = *written;
    if (result != SaveResultSaved) {
        mFile = oldFile;
        return result;
    }
    // Only once the file holds this document: a write that failed leaves the other window as it was.
    if (other != DocumentEnvironment::OtherWindow::None)
        DocumentEnvironment::closeOtherWindowsOf(document, *chosen);
    DocumentEnvironment::addRecentFile(*chosen);
    sendFileChangeEvent(document);
    return result;
}

void FileBackend::sendFileChangeEvent(TranscriptDocument& document)
{
    Globals::broadcaster().broadcastMessage(&document, MessageTypes::TranscriptChange,
                                            {TranscriptDocument::VirtualFileKey});
}

bool FileBackend::fileIsModified()
{
    if (!mFile || mKnownSize < 0)
        return false;
    const QFileInfo info(FileUtilities::nativePath(*mFile));
    if (!info.exists())
        return false;
    if (info.lastModified() == mToldModified && info.size() == mToldSize)
        return false;
    rememberToldState();
    return true;
}

bool FileBackend::fileChangedSinceReadOrWritten() const
{
    if (!mFile)
        return false;
    const QString path = FileUtilities::nativePath(*mFile);
    return changedSinceKnown(path, SafeFileSwapper::lookAt(path));
}

bool FileBackend::changedSinceKnown(const QString& path, const SafeFileSwapper::ExpectedTarget& seen) const
{
    // A file that went away takes nobody's text with it when it is written again.
    if (mKnownSize < 0 || !seen.exists)
        return false;
    if (seen.status.size != mKnownSize)
        return true;
    // The same file with the same size and times, where any write since would have changed them:
    // nothing needs to be read.
    if (mKnownStatusShowsWrites && seen.status.sameVersionAs(mKnownStatus))
        return false;
    // The same size, and perhaps the same time to the file system's precision: only the content
    // tells. A file that was only touched, or written again with the same text, is the same.
    const std::optional<QByteArray> digest = contentDigest(path);
    return digest && *digest != (mKnownDigest.valid() ? mKnownDigest.get() : QByteArray());
}

QByteArray FileBackend::contentDigest(const QByteArray& bytes)
{
    // Qt's fast hash: a change made by chance, not by an adversary, is what is looked for (the
    // size is compared as well), and a cryptographic digest would take several times as long as
    // opening a long transcript. With a seed Qt hashes with the processor's AES instructions
    // where it has them, several times as fast as without (SipHash); its value then differs from
    // one run of the program to the next, which does not matter here: digests are compared within
    // one run only, never stored.
    constexpr size_t seed = 0x5a17;
    const size_t hash = qHash(QByteArrayView(bytes), seed);
    return QByteArray(reinterpret_cast<const char*>(&hash), sizeof hash);
}

std::optional<QByteArray> FileBackend::contentDigest(const QString& path)
{
    try {
        return contentDigest(FileUtilities::readFileBytes(path, kMaxComparedSize));
    } catch (const IOException&) {
        return std::nullopt;
    }
}

void FileBackend::setKnownContent(const QByteArray& bytes)
{
    mReadDigest = digestOnWorker(bytes);
}

void FileBackend::rememberFileState(const FileStatus* readFrom, bool readFromShowsWrites)
{
    if (!mFile)
        return;
    const QString path = FileUtilities::nativePath(*mFile);
    const QFileInfo info(path);
    mKnownModified = info.lastModified();
    mKnownSize = info.exists() ? info.size() : -1;
    mKnownStatusShowsWrites = false;
    const std::optional<FileStatus> written = readFrom ? std::nullopt : mWrittenStatus;
    mWrittenStatus.reset();
    if (written) {
        // What this backend wrote, not whatever has the name now: another program's version
        // renamed over it right after the write must not be taken for this one's.
        mKnownStatus = *written;
        mKnownSize = written->size;
        mKnownModified = QDateTime::fromMSecsSinceEpoch(written->modifiedNs / 1'000'000);
        mKnownStatusShowsWrites =
            written->modifiedNs < written->changedNs && FileSystem::statusShowsLaterWrites(*written);
    } else if (FileSystem::status(path, mKnownStatus) == 0) {
        // After a read, the status from before it stands only when the file did not change while
        // it was read. After a write, it is taken now, a moment after the new file was renamed
        // into place: it stands only when the rename came in a later tick than the last write, so
        // that another program's write in between (which stamps both times alike) cannot be taken
        // for this one's. Else, as after a write in place, the next save compares the content.
        mKnownStatusShowsWrites = readFrom ? readFromShowsWrites && mKnownStatus.sameVersionAs(*readFrom)
                                           : mKnownStatus.modifiedNs < mKnownStatus.changedNs &&
                                                 FileSystem::statusShowsLaterWrites(mKnownStatus);
    }
    // The bytes a format has just read or written need not be read again.
    if (mReadDigest) {
        mKnownDigest = *mReadDigest;
        mReadDigest.reset();
    } else {
        mKnownDigest = readyDigest(contentDigest(path).value_or(QByteArray()));
    }
    mToldModified = mKnownModified;
    mToldSize = mKnownSize;
}

void FileBackend::rememberToldState()
{
    const QFileInfo info(FileUtilities::nativePath(*mFile));
    mToldModified = info.lastModified();
    mToldSize = info.exists() ? info.size() : -1;
}

void FileBackend::openVersion(TranscriptDocument& document) {}

void FileBackend::saveVersion(TranscriptDocument& document) {}
