#include "core/SafeFileSwapper.h"

#include <algorithm>

#include "core/IOException.h"
#include "core/InPlaceWriteJournal.h"
#include "core/Logger.h"
#include "core/StringUtils.h"
#include "system/FileSystem.h"
#include "system/PosixFile.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>

namespace {

using Links = PosixFile::Links;

// The errno value a test wants this step to fail with, or 0.
int injected(SafeFileSwapper::Step step)
{
    const SafeFileSwapper::StepHook hook = SafeFileSwapper::stepHook().get();
    return hook ? hook(step) : 0;
}

bool folderIsWritable(const QString& folder)
{
    const SafeFileSwapper::WritableCheck check = SafeFileSwapper::folderWritableCheck().get();
    return check ? check(folder) : FileSystem::canWriteFolder(folder);
}

[[noreturn]] void fail(const QString& what, const QString& path, int error)
{
    throw IOException(what + QStringLiteral(" ") + path + QStringLiteral(": ") + FileSystem::errorText(error),
                      error);
}

// Writes all bytes at the given offset; returns 0 or the errno value of the failure.
int writeAllAt(PosixFile& file, const QByteArray& bytes, SafeFileSwapper::Step step)
{
    // Chunks keep the first steps small, so that a test can stop the writing part-way; from the
    // third on, each is as large as all before it, so that a transcript of many megabytes takes a
    // few calls rather than one for every 64 KB.
    constexpr qsizetype firstChunk = 64 * 1024;
    constexpr qsizetype largestChunk = 8 * 1024 * 1024;
    qsizetype done = 0;
    while (done < bytes.size()) {
        if (const int error = injected(step))
            return error;
        const qsizetype chunk = std::clamp(done, firstChunk, largestChunk);
        const qsizetype size = std::min(chunk, bytes.size() - done);
        qint64 written = 0;
        if (const int error = file.writeSomeAt(QByteArrayView(bytes).sliced(done, size), done, written))
            return error;
        done += written;
    }
    return 0;
}

int syncFile(PosixFile& file)
{
    if (const int error = injected(SafeFileSwapper::Step::SyncFile))
        return error;
    return file.sync();
}

int closeFile(PosixFile& file)
{
    const int error = injected(SafeFileSwapper::Step::CloseFile);
    // The descriptor is released in every case; an injected failure only changes what is reported.
    const int result = file.close();
    return error ? error : result;
}

// Gives the new file the mode, and where allowed the owner and group, of the file it replaces, so
// that a file kept private stays private after a save.
int copyPermissions(PosixFile& file, const QString& from)
{
    if (const int error = injected(SafeFileSwapper::Step::CopyPermissions))
        return error;
    FileStatus target;
    if (const int error = FileSystem::status(from, target))
        return error == ENOENT ? 0 : error; // a new file keeps the mode it was created with
    FileStatus own;
    if (const int error = file.status(own))
        return error;
    if (own.owner != target.owner || own.group != target.group) {
        // Only root may give a file away; an ordinary user keeps the new file as their own.
        const int error = file.changeOwner(target.owner, target.group);
        if (error && error != EPERM)
            return error;
    }
    return file.changeMode(target.mode);
}

// The extended attribute that marks a temporary file of ours; its value is the target's name.
constexpr const char* kTemporaryMark = "verbexa.temporary";

// Leftovers are looked for name by name; after this many free names in a row there are no more.
constexpr int kFreeNamesToStop = 16;

struct SiblingNames
{
    QString folder;
    QString base;
    QString extension;

    explicit SiblingNames(const QString& target)
    {
        const QFileInfo info(target);
        folder = info.absolutePath();
        const QString name = info.fileName();
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        base = dot < 0 ? name : name.left(dot);
        extension = dot < 0 ? QString() : name.mid(dot + 1);
    }

    QString attempt(const QString& tag, qint64 n) const
    {
        const QString name =
            n == 1 ? StringUtils::Sprintf(QStringLiteral("%s-%s.%s"), base, tag, extension)
                   : StringUtils::Sprintf(QStringLiteral("%s-%s-%d.%s"), base, tag, n, extension);
        return folder + QLatin1Char('/') + name;
    }
};

// The file a target name stands for: a link is followed to the file it names.
QString resolvedTarget(const QString& target)
{
    const QFileInfo info(target);
    if (info.isSymLink()) {
        const QString resolved = info.canonicalFilePath();
        if (!resolved.isEmpty())
            return resolved;
    }
    return info.absoluteFilePath();
}

// Removes one leftover when it is a regular file that no writer holds locked (and, when asked,
// that is marked as a temporary of the target). Answers whether it was removed.
bool removeLeftover(const QString& path, const QString& targetName, bool anyMarking)
{
    PosixFile file;
    if (file.openRegular(path, PosixFile::Access::ReadOnly, Links::Refuse) != 0)
        return false;
    if (!anyMarking) {
        QByteArray mark;
        if (file.attribute(kTemporaryMark, mark) != 0 || mark != targetName.toUtf8())
            return false;
    }
    // A writer that is alive holds its temporary file locked.
    if (file.tryLock() != 0)
        return false;
    FileStatus identity;
    if (file.status(identity) != 0 || FileSystem::removeIfSame(path, identity) != 0)
        return false;
    Logger::info(QStringLiteral("file"), QStringLiteral("Removed the leftover temporary file ") + path);
    return true;
}

using Seen = SafeFileSwapper::ExpectedTarget;

enum class Look {
    // Still the version that was seen.
    AsSeen,
    // Nothing has the name: no version of anybody's is replaced by writing there.
    Gone,
    Changed,
};

// How the file whose status (or failure to give one) is now compares with what the caller saw.
// changeTimeCounts is false for a file that a rename of ours has just moved, since the rename
// itself stamps its change time.
Look compareWithSeen(const Seen& seen, int lookError, const FileStatus& now, const QString& path,
                     bool changeTimeCounts)
{
    if (lookError == ENOENT)
        return Look::Gone;
    // What cannot be looked at cannot be shown unchanged.
    if (lookError != 0 || !seen.exists || now.type != seen.status.type)
        return Look::Changed;
    if (!now.sameFileAs(seen.status) || now.size != seen.status.size)
        return Look::Changed;
    const bool sameTimes = now.modifiedNs == seen.status.modifiedNs &&
                           (!changeTimeCounts || now.changedNs == seen.status.changedNs);
    // (What is no regular file has no content to compare: its status is all there is.)
    if (sameTimes && (seen.statusShowsWrites || !now.isRegular()))
        return Look::AsSeen;
    // Touched, given other permissions, or seen within the clock tick of its last change: only
    // the content tells.
    return seen.sameContent && seen.sameContent(path) ? Look::AsSeen : Look::Changed;
}

[[noreturn]] void failChanged(const QString& path)
{
    throw IOException(QStringLiteral("Not written: ") + path +
                          QStringLiteral(" was changed by another program since it was looked at"),
                      SafeFileSwapper::TargetChanged);
}

// Where renameat2's flags are not known to the file system, the plain rename must do.
bool cannotDoAtomically(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

} // namespace

ProcessHook<SafeFileSwapper::StepHook>& SafeFileSwapper::stepHook()
{
    static ProcessHook<StepHook> hook;
    return hook;
}

ProcessHook<SafeFileSwapper::WritableCheck>& SafeFileSwapper::folderWritableCheck()
{
    static ProcessHook<WritableCheck> hook(
        WritableCheck([](const QString& folder) { return FileSystem::canWriteFolder(folder); }));
    return hook;
}

SafeFileSwapper::SafeFileSwapper(const QString& targetFile)
{
    const QString named = QFileInfo(targetFile).absoluteFilePath();
    mTargetFile = resolvedTarget(targetFile);
    // Renaming over a FIFO or a device would put a plain file where the node was: whatever has
    // the name, and whatever a link there names, must be a regular file or nothing.
    const QString kind = FileSystem::kindOfFile(named, false);
    const QString regular = QStringLiteral("a regular file");
    if (!kind.isEmpty() && kind != regular && kind != QStringLiteral("a symbolic link")) {
        mRefusal = QStringLiteral("Cannot replace ") + named + QStringLiteral(": it is ") + kind +
                   QStringLiteral(", not a regular file");
    } else if (mTargetFile != named) {
        const QString linked = FileSystem::kindOfFile(mTargetFile, false);
        if (!linked.isEmpty() && linked != regular)
            mRefusal = QStringLiteral("Cannot replace ") + named + QStringLiteral(": it is a link to ") +
                       mTargetFile + QStringLiteral(", which is ") + linked +
                       QStringLiteral(", not a regular file");
    }
    // A new file, too, goes through a temporary sibling when it can, so that an interrupted first
    // save leaves no half-written file under the real name.
    const QFileInfo folder(QFileInfo(mTargetFile).absolutePath());
    if (folder.isDir() && folderIsWritable(folder.absoluteFilePath()))
        mMethod = MethodSwap;
    if (mMethod == MethodSwap)
        mTempFile = getTemporaryFile(QStringLiteral("temp"));
}

SafeFileSwapper::~SafeFileSwapper()
{
    if (!mSwapped)
        removeOwnTemporary();
}

QString SafeFileSwapper::getTemporaryFile(const QString& tag) const
{
    const SiblingNames names(mTargetFile);
    for (qint64 attempt = 1;; ++attempt) {
        const QString path = names.attempt(tag, attempt);
        if (!FileSystem::exists(path))
            return path;
    }
}

int SafeFileSwapper::removeStaleTemporaries(const QString& target, bool anyMarking)
{
    if (target.isEmpty())
        return 0;
    const QString resolved = resolvedTarget(target);
    const SiblingNames names(resolved);
    const QString targetName = QFileInfo(resolved).fileName();
    int removed = 0;
    int freeInARow = 0;
    for (qint64 attempt = 1; freeInARow < kFreeNamesToStop; ++attempt) {
        const QString path = names.attempt(QStringLiteral("temp"), attempt);
        if (!FileSystem::exists(path)) {
            ++freeInARow;
            continue;
        }
        freeInARow = 0;
        if (removeLeftover(path, targetName, anyMarking))
            ++removed;
    }
    return removed;
}

bool SafeFileSwapper::isTemporaryName(const QString& fileName)
{
    static const QRegularExpression temporary(QStringLiteral("^.*-temp(-[0-9]+)?\\.[^.]*$"),
                                              QRegularExpression::DotMatchesEverythingOption);
    return temporary.match(fileName).hasMatch();
}

void SafeFileSwapper::refuseUnlessRegularTarget() const
{
    if (!mRefusal.isEmpty())
        throw IOException(mRefusal, FileSystem::NotRegularFile);
}

void SafeFileSwapper::write(const QByteArray& content)
{
    if (mSwapped || mWritten)
        throw IOException(QStringLiteral("The new content of ") + mTargetFile +
                          QStringLiteral(" was already written"));
    refuseUnlessRegularTarget();
    if (mMethod == MethodSwap)
        writeTemporary(content);
    else
        writeInPlace(content);
    mWritten = true;
}

void SafeFileSwapper::writeTemporary(const QByteArray& content)
{
    const bool replacing = FileSystem::exists(mTargetFile);
    // Private while it is written; it takes the target's mode before it is renamed.
    const unsigned createMode = replacing ? 0600 : 0666;
    // What earlier writers of this target left when they were killed goes first, so that the
    // temporary names do not pile up beside it.
    if (removeStaleTemporaries(mTargetFile) > 0)
        mTempFile = getTemporaryFile(QStringLiteral("temp"));
    PosixFile file;
    // The name was free when it was chosen; if something took it since, move on to the next free
    // one rather than write through whatever is there now.
    for (int tries = 0;; ++tries) {
        if (const int error = injected(Step::CreateTemporary))
            fail(QStringLiteral("Cannot create the temporary file"), mTempFile, error);
        const int error = file.createExclusive(mTempFile, createMode);
        if (!error)
            break;
        if (error != EEXIST || tries >= 100)
            fail(QStringLiteral("Cannot create the temporary file"), mTempFile, error);
        mTempFile = getTemporaryFile(QStringLiteral("temp"));
    }
    if (file.status(mTempIdentity) == 0)
        mOwnsTemp = true;
    // Locked while it lives, so that no cleaner takes it for a killed writer's leftover; marked
    // (where the file system can) so that a leftover is known for ours and nothing else is.
    if (file.tryLock() == 0 && file.duplicateInto(mTempLock) == 0)
        file.setAttribute(kTemporaryMark, QFileInfo(mTargetFile).fileName().toUtf8());
    finishTemporary(file, writeAllAt(file, content, Step::WriteChunk), replacing,
                    QStringLiteral("Cannot write the temporary file"));
}

void SafeFileSwapper::finishTemporary(PosixFile& file, int error, bool takeTargetMode, const QString& doing)
{
    if (!error && takeTargetMode)
        error = copyPermissions(file, mTargetFile);
    if (!error)
        error = syncFile(file);
    const int closeError = closeFile(file);
    if (!error)
        error = closeError;
    if (error) {
        removeOwnTemporary();
        fail(doing, mTempFile, error);
    }
}

void SafeFileSwapper::writeInPlace(const QByteArray& content)
{
    PosixFile file;
    // Never through a link that took the name since it was resolved, and never blocked by a FIFO
    // or a device put in its place: only a regular file is written over.
    int error = file.openRegular(mTargetFile, PosixFile::Access::ReadWrite, Links::Refuse);
    const bool existed = error != ENOENT;
    if (error && existed)
        fail(QStringLiteral("Cannot open"), mTargetFile, error);

    // Kept so that a failed write can put the previous content back.
    QByteArray previous;
    // The file written over: the next start writes over it again only while it is this one.
    FileStatus st;
    if (existed) {
        error = file.status(st);
        if (!error && st.size > MaxInPlaceSize)
            error = FileSystem::TooLarge;
        if (!error)
            error = file.readAt(0, MaxInPlaceSize + 1, previous);
        if (!error && previous.size() > MaxInPlaceSize)
            error = FileSystem::TooLarge;
        if (error) {
            file.close();
            fail(QStringLiteral("Cannot read"), mTargetFile, error);
        }
    }

    // A kill while the file is overwritten would leave it neither old nor new: a whole copy of
    // the previous content is kept elsewhere until the new one is synced, and the next start
    // puts it back if need be. Without such a copy nothing is written.
    InPlaceWriteJournal journal(mTargetFile, existed, previous, content, st);
    bool created = false;
    if (!existed) {
        error = file.createExclusive(mTargetFile, 0666);
        created = !error;
        if (error) {
            journal.finish();
            // Nothing had the name when it was seen: another program's file has it now.
            if (error == EEXIST && mExpected)
                failChanged(mTargetFile);
            fail(QStringLiteral("Cannot open"), mTargetFile, error);
        }
        FileStatus made;
        if (file.status(made) == 0)
            mCreatedStatus = made;
    }

    // The last look before the first byte is written over, after the slow copy of the previous
    // content: the name must still give the file that was opened and read, and that file must
    // still be what the caller saw (as a new file, still empty). Otherwise another program's
    // version is there now; nothing has been written, and nothing of it is taken away.
    error = injected(Step::CheckTarget);
    if (!error && !stillTheFileToWrite(file, created)) {
        journal.finish();
        file.close();
        failChanged(mTargetFile);
    }

    // The old content is overwritten only by the complete new content and is cut to the new
    // length only after all of it is written.
    if (!error)
        error = writeAllAt(file, content, Step::WriteInPlace);
    if (!error) {
        error = injected(Step::TruncateInPlace);
        if (!error)
            error = file.truncate(content.size());
    }
    if (!error)
        error = syncFile(file);
    // Another program that renamed its own file over this one meanwhile has its version under the
    // name: the new content went to a file that no longer has one.
    const bool renamedOver = !error && !nameGivesFile(file);
    FileStatus written;
    if (!error && file.status(written) == 0)
        mWrittenStatus = written;
    bool whole = !error;
    if (error && !created) {
        // The write failed part-way, so put the previous bytes back; until that is done, the copy
        // stays for the next start.
        whole = file.writeAllAt(previous, 0) == 0 && file.truncate(previous.size()) == 0 && file.sync() == 0;
    }
    const int closeError = closeFile(file);
    if (!error)
        error = closeError;
    if (error && created)
        whole = FileSystem::remove(mTargetFile) == 0;
    if (whole)
        journal.finish();
    if (error)
        fail(QStringLiteral("Cannot write"), mTargetFile, error);
    if (renamedOver)
        failChanged(mTargetFile);
}

bool SafeFileSwapper::nameGivesFile(const PosixFile& file) const
{
    FileStatus opened;
    FileStatus named;
    return file.status(opened) == 0 && FileSystem::status(mTargetFile, named) == 0 &&
           named.sameFileAs(opened);
}

bool SafeFileSwapper::stillTheFileToWrite(const PosixFile& file, bool created) const
{
    FileStatus now;
    if (!nameGivesFile(file) || file.status(now) != 0)
        return false;
    // A file this swapper created: nobody may have written into it since.
    if (created)
        return now.size == 0 && (!mCreatedStatus || now.sameVersionAs(*mCreatedStatus));
    // Without an expectation whatever the file holds is written over, as a swap replaces it.
    if (!mExpected)
        return true;
    return compareWithSeen(*mExpected, 0, now, mTargetFile, true) == Look::AsSeen;
}

void SafeFileSwapper::swap()
{
    if (mMethod != MethodSwap || mSwapped)
        return;
    refuseUnlessRegularTarget();
    if (!mWritten) {
        // The caller wrote the temporary file itself: make it as durable as write() would have.
        PosixFile file;
        // Opened without blocking: whatever took the name is refused unless it is a regular file.
        int error = file.openRegular(mTempFile, PosixFile::Access::ReadOnly, Links::Refuse);
        if (error && error != FileSystem::NotRegularFile && error != FileSystem::OnPseudoFileSystem)
            fail(QStringLiteral("Cannot open the temporary file"), mTempFile, error);
        if (!error)
            error = file.status(mTempIdentity);
        if (!error)
            mOwnsTemp = true;
        finishTemporary(file, error, true, QStringLiteral("Cannot prepare the temporary file"));
        mWritten = true;
    }

    // Looked at once more just before the rename: a FIFO or a device may have taken the name
    // since. (A link that took it is replaced itself, never written through.)
    const QString kind = FileSystem::kindOfFile(mTargetFile, false);
    if (!kind.isEmpty() && kind != QStringLiteral("a regular file") &&
        kind != QStringLiteral("a symbolic link")) {
        removeOwnTemporary();
        throw IOException(QStringLiteral("Cannot replace ") + mTargetFile + QStringLiteral(": it is ") +
                              kind + QStringLiteral(", not a regular file"),
                          FileSystem::NotRegularFile);
    }
    // The mark goes before the rename: the file under the target's name is the user's, and must
    // never be taken for a leftover, whatever it is renamed to later.
    if (mTempLock.isOpen())
        mTempLock.removeAttribute(kTemporaryMark);
    int error = injected(Step::CheckTarget);
    if (!error && mExpected) {
        // The last look, as late as it can come: the temporary file is complete and synced, and
        // only the rename is left.
        FileStatus now;
        const int lookError = FileSystem::status(mTargetFile, now);
        const Look look = compareWithSeen(*mExpected, lookError, now, mTargetFile, true);
        if (look == Look::Changed) {
            removeOwnTemporary();
            failChanged(mTargetFile);
        }
        if (look == Look::AsSeen)
            takeModeOf(now);
    }
    // rename() replaces the target in one step: there is never a moment without a complete file
    // under the target's name.
    if (!error)
        error = injected(Step::Rename);
    bool changed = false;
    if (!error)
        error = mExpected ? renameOverSeen(changed) : FileSystem::rename(mTempFile, mTargetFile);
    if (error || changed) {
        removeOwnTemporary();
        if (changed)
            failChanged(mTargetFile);
        fail(QStringLiteral("Cannot replace"), mTargetFile, error);
    }
    mSwapped = true;
    FileStatus written;
    if (mTempLock.isOpen() && mTempLock.status(written) == 0)
        mWrittenStatus = written;
    mTempLock.close();

    // The rename itself reaches the disk only when the folder is synced.
    const QString folder = QFileInfo(mTargetFile).absolutePath();
    error = injected(Step::SyncFolder);
    if (!error)
        error = FileSystem::syncFolder(folder);
    if (error)
        fail(QStringLiteral("The new content is in place but its folder could not be synced:"), folder,
             error);
}

SafeFileSwapper::ExpectedTarget SafeFileSwapper::lookAt(const QString& file)
{
    ExpectedTarget seen;
    seen.exists = FileSystem::status(file, seen.status) != ENOENT;
    seen.statusShowsWrites = seen.exists && FileSystem::statusShowsLaterWrites(seen.status);
    return seen;
}

bool SafeFileSwapper::stillAsSeen(const ExpectedTarget& seen, const QString& file)
{
    FileStatus now;
    const int error = FileSystem::status(file, now);
    return compareWithSeen(seen, error, now, file, true) != Look::Changed;
}

void SafeFileSwapper::expectTarget(ExpectedTarget expected)
{
    mExpected = std::move(expected);
}

int SafeFileSwapper::renameOverSeen(bool& changed)
{
    if (!mExpected->exists) {
        // Nothing was there: whatever took the name since is another program's.
        const int error = FileSystem::renameWithoutReplacing(mTempFile, mTargetFile);
        if (error == EEXIST) {
            changed = true;
            return 0;
        }
        return cannotDoAtomically(error) ? FileSystem::rename(mTempFile, mTargetFile) : error;
    }
    // Exchanged in one step, the file that was under the target's name comes out under the
    // temporary one, where it can be looked at once more: a version another program put there
    // after the last look is not lost, it goes back.
    int error = FileSystem::exchange(mTempFile, mTargetFile);
    if (error == ENOENT) {
        // Gone since the last look: writing there replaces nobody's version.
        error = FileSystem::renameWithoutReplacing(mTempFile, mTargetFile);
        if (error == EEXIST) {
            changed = true;
            return 0;
        }
        return cannotDoAtomically(error) ? FileSystem::rename(mTempFile, mTargetFile) : error;
    }
    // A file system that cannot exchange names: the last look has to stand for the rename.
    if (cannotDoAtomically(error))
        return FileSystem::rename(mTempFile, mTargetFile);
    if (error)
        return error;
    FileStatus displaced;
    const int lookError = FileSystem::linkStatus(mTempFile, displaced);
    if (compareWithSeen(*mExpected, lookError, displaced, mTempFile, false) == Look::AsSeen) {
        // Permissions given between the last look and the exchange are the user's too.
        takeModeOf(displaced);
        if (FileSystem::removeIfSame(mTempFile, displaced) != 0)
            Logger::error(QStringLiteral("file"), QStringLiteral("The previous content of ") + mTargetFile +
                                                      QStringLiteral(" stays in ") + mTempFile);
        return 0;
    }
    changed = true;
    error = FileSystem::exchange(mTempFile, mTargetFile);
    if (error) {
        // The other version cannot be put back under its name: it is kept beside it, never removed.
        mOwnsTemp = false;
        Logger::error(QStringLiteral("file"),
                      mTargetFile +
                          QStringLiteral(" was changed by another program while it was saved, and "
                                         "its version cannot be put back (") +
                          FileSystem::errorText(error) + QStringLiteral("); it is kept in ") + mTempFile);
        throw IOException(QStringLiteral("Written over another program's version of ") + mTargetFile +
                              QStringLiteral(", which is kept in ") + mTempFile,
                          TargetChanged);
    }
    return 0;
}

void SafeFileSwapper::takeModeOf(const FileStatus& file)
{
    FileStatus own;
    if (mTempLock.isOpen() && mTempLock.status(own) == 0 && own.mode != file.mode)
        mTempLock.changeMode(file.mode);
}

std::optional<FileStatus> SafeFileSwapper::replaceFile(const QString& file, const QByteArray& content,
                                                       const ExpectedTarget* expected)
{
    SafeFileSwapper swapper(file);
    if (expected)
        swapper.expectTarget(*expected);
    swapper.write(content);
    swapper.swap();
    return swapper.writtenStatus();
}

void SafeFileSwapper::removeOwnTemporary()
{
    if (mOwnsTemp) {
        mOwnsTemp = false;
        // Only the file this swapper made: never one that took its name since.
        FileSystem::removeIfSame(mTempFile, mTempIdentity);
    }
    mTempLock.close();
}

QString SafeFileSwapper::randomChar(const QString& alphabet)
{
    if (alphabet.isEmpty())
        return QString();
    const auto index = QRandomGenerator::global()->bounded(static_cast<qint64>(alphabet.size()));
    return alphabet.mid(index, 1);
}

QString SafeFileSwapper::randomName()
{
    const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyz1234567890");
    QString name;
    for (int i = 0; i < 10; ++i)
        name += randomChar(alphabet);
    return name;
}
