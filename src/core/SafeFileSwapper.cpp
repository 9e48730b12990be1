#include "core/SafeFileSwapper.h"

#include "core/IOException.h"
#include "core/StringUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

SafeFileSwapper::StepHook& stepHook()
{
    static SafeFileSwapper::StepHook hook;
    return hook;
}

SafeFileSwapper::WritableCheck& writableCheck()
{
    static SafeFileSwapper::WritableCheck check;
    return check;
}

// The errno value a test wants this step to fail with, or 0.
int injected(SafeFileSwapper::Step step)
{
    const auto& hook = stepHook();
    return hook ? hook(step) : 0;
}

QByteArray nativePath(const QString& path)
{
    return QFile::encodeName(path);
}

bool folderIsWritable(const QString& folder)
{
    if (const auto& check = writableCheck())
        return check(folder);
    return ::access(nativePath(folder).constData(), W_OK | X_OK) == 0;
}

bool itemExists(const QString& path)
{
    struct stat st
    {
    };
    return ::lstat(nativePath(path).constData(), &st) == 0;
}

[[noreturn]] void fail(const QString& what, const QString& path, int error)
{
    throw IOException(what + QStringLiteral(" ") + path + QStringLiteral(": ") + qt_error_string(error),
                      error);
}

int openRetrying(const QByteArray& path, int flags, mode_t mode)
{
    int fd;
    do {
        fd = ::open(path.constData(), flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Writes all bytes at the given offset; returns 0 or the errno value of the failure.
int writeAllAt(int fd, const QByteArray& bytes, SafeFileSwapper::Step step)
{
    // Chunks keep each step small, so that a test can stop the writing part-way.
    constexpr qsizetype chunk = 64 * 1024;
    qsizetype done = 0;
    while (done < bytes.size()) {
        if (const int error = injected(step))
            return error;
        const qsizetype size = std::min(chunk, bytes.size() - done);
        const ssize_t written = ::pwrite(fd, bytes.constData() + done, static_cast<size_t>(size), done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (written == 0)
            return EIO;
        done += written;
    }
    return 0;
}

int syncFile(int fd)
{
    if (const int error = injected(SafeFileSwapper::Step::SyncFile))
        return error;
    return ::fsync(fd) == 0 ? 0 : errno;
}

int closeFile(int fd)
{
    const int error = injected(SafeFileSwapper::Step::CloseFile);
    // The descriptor is released in every case; an injected failure only changes what is reported.
    const int result = ::close(fd);
    if (error)
        return error;
    return result == 0 || errno == EINTR ? 0 : errno;
}

// Gives the new file the mode, and where allowed the owner and group, of the file it replaces, so
// that a file kept private stays private after a save.
int copyPermissions(int fd, const QString& from)
{
    if (const int error = injected(SafeFileSwapper::Step::CopyPermissions))
        return error;
    struct stat st
    {
    };
    if (::stat(nativePath(from).constData(), &st) != 0)
        return errno == ENOENT ? 0 : errno; // a new file keeps the mode it was created with
    struct stat own
    {
    };
    if (::fstat(fd, &own) != 0)
        return errno;
    if (own.st_uid != st.st_uid || own.st_gid != st.st_gid) {
        // Only root may give a file away; an ordinary user keeps the new file as their own.
        if (::fchown(fd, st.st_uid, st.st_gid) != 0 && errno != EPERM)
            return errno;
    }
    if (::fchmod(fd, st.st_mode & 07777) != 0)
        return errno;
    return 0;
}

} // namespace

SafeFileSwapper::SafeFileSwapper(const QString& targetFile)
{
    QFileInfo info(targetFile);
    mTargetFile = info.absoluteFilePath();
    if (info.isSymLink()) {
        const QString resolved = info.canonicalFilePath();
        if (!resolved.isEmpty())
            mTargetFile = resolved;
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
    const QFileInfo info(mTargetFile);
    const QString folder = info.absolutePath();
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    const QString extension = dot < 0 ? QString() : name.mid(dot + 1);
    for (qint64 attempt = 1;; ++attempt) {
        const QString candidate =
            attempt == 1 ? StringUtils::Sprintf(QStringLiteral("%s-%s.%s"), base, tag, extension)
                         : StringUtils::Sprintf(QStringLiteral("%s-%s-%d.%s"), base, tag, attempt, extension);
        const QString path = folder + QLatin1Char('/') + candidate;
        if (!itemExists(path))
            return path;
    }
}

void SafeFileSwapper::write(const QByteArray& content)
{
    if (mSwapped || mWritten)
        throw IOException(QStringLiteral("The new content of ") + mTargetFile +
                          QStringLiteral(" was already written"));
    if (mMethod == MethodSwap)
        writeTemporary(content);
    else
        writeInPlace(content);
    mWritten = true;
}

void SafeFileSwapper::writeTemporary(const QByteArray& content)
{
    const bool replacing = itemExists(mTargetFile);
    // Private while it is written; it takes the target's mode before it is renamed.
    const mode_t createMode = replacing ? 0600 : 0666;
    int fd = -1;
    // The name was free when it was chosen; if something took it since, move on to the next free
    // one rather than write through whatever is there now.
    for (int tries = 0; fd < 0; ++tries) {
        if (const int error = injected(Step::CreateTemporary))
            fail(QStringLiteral("Cannot create the temporary file"), mTempFile, error);
        fd = openRetrying(nativePath(mTempFile), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          createMode);
        if (fd >= 0)
            break;
        const int error = errno;
        if (error != EEXIST || tries >= 100)
            fail(QStringLiteral("Cannot create the temporary file"), mTempFile, error);
        mTempFile = getTemporaryFile(QStringLiteral("temp"));
    }
    struct stat st
    {
    };
    if (::fstat(fd, &st) == 0) {
        mOwnsTemp = true;
        mTempDevice = st.st_dev;
        mTempInode = st.st_ino;
    }
    int error = writeAllAt(fd, content, Step::WriteChunk);
    if (!error && replacing)
        error = copyPermissions(fd, mTargetFile);
    if (!error)
        error = syncFile(fd);
    const int closeError = closeFile(fd);
    if (!error)
        error = closeError;
    if (error) {
        removeOwnTemporary();
        fail(QStringLiteral("Cannot write the temporary file"), mTempFile, error);
    }
}

void SafeFileSwapper::writeInPlace(const QByteArray& content)
{
    const QByteArray path = nativePath(mTargetFile);
    bool created = false;
    int fd = openRetrying(path, O_WRONLY | O_CLOEXEC, 0);
    if (fd < 0 && errno == ENOENT) {
        fd = openRetrying(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        created = fd >= 0;
    }
    if (fd < 0)
        fail(QStringLiteral("Cannot open"), mTargetFile, errno);

    struct stat st
    {
    };
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    // Kept so that a failed write can put the previous content back.
    QByteArray previous;
    if (regular && !created) {
        QFile old(mTargetFile);
        if (!old.open(QIODevice::ReadOnly)) {
            ::close(fd);
            fail(QStringLiteral("Cannot read"), mTargetFile, EIO);
        }
        previous = old.readAll();
    }

    // The old content is overwritten only by the complete new content and is cut to the new
    // length only after all of it is written.
    int error = writeAllAt(fd, content, Step::WriteInPlace);
    if (!error && regular) {
        error = injected(Step::TruncateInPlace);
        if (!error && ::ftruncate(fd, content.size()) != 0)
            error = errno;
    }
    if (!error)
        error = syncFile(fd);
    if (error && regular && !created) {
        // Best effort: the write failed part-way, so put the previous bytes back.
        if (::pwrite(fd, previous.constData(), static_cast<size_t>(previous.size()), 0) == previous.size() &&
            ::ftruncate(fd, previous.size()) == 0)
            ::fsync(fd);
    }
    const int closeError = closeFile(fd);
    if (!error)
        error = closeError;
    if (error) {
        if (created)
            ::unlink(path.constData());
        fail(QStringLiteral("Cannot write"), mTargetFile, error);
    }
}

void SafeFileSwapper::swap()
{
    if (mMethod != MethodSwap || mSwapped)
        return;
    const QByteArray tempPath = nativePath(mTempFile);
    if (!mWritten) {
        // The caller wrote the temporary file itself: make it as durable as write() would have.
        const int fd = openRetrying(tempPath, O_RDONLY | O_NOFOLLOW | O_CLOEXEC, 0);
        if (fd < 0)
            fail(QStringLiteral("Cannot open the temporary file"), mTempFile, errno);
        struct stat st
        {
        };
        int error = ::fstat(fd, &st) == 0 ? 0 : errno;
        if (!error && !S_ISREG(st.st_mode))
            error = EINVAL;
        if (!error) {
            mOwnsTemp = true;
            mTempDevice = st.st_dev;
            mTempInode = st.st_ino;
            error = copyPermissions(fd, mTargetFile);
        }
        if (!error)
            error = syncFile(fd);
        const int closeError = closeFile(fd);
        if (!error)
            error = closeError;
        if (error) {
            removeOwnTemporary();
            fail(QStringLiteral("Cannot prepare the temporary file"), mTempFile, error);
        }
        mWritten = true;
    }

    // rename() replaces the target in one step: there is never a moment without a complete file
    // under the target's name.
    int error = injected(Step::Rename);
    if (!error && ::rename(tempPath.constData(), nativePath(mTargetFile).constData()) != 0)
        error = errno;
    if (error) {
        removeOwnTemporary();
        fail(QStringLiteral("Cannot replace"), mTargetFile, error);
    }
    mSwapped = true;

    // The rename itself reaches the disk only when the folder is synced.
    const QString folder = QFileInfo(mTargetFile).absolutePath();
    error = injected(Step::SyncFolder);
    if (!error) {
        const int dirFd = openRetrying(nativePath(folder), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
        if (dirFd < 0) {
            error = errno;
        } else {
            if (::fsync(dirFd) != 0 && errno != EINVAL)
                error = errno;
            ::close(dirFd);
        }
    }
    if (error)
        fail(QStringLiteral("The new content is in place but its folder could not be synced:"), folder,
             error);
}

void SafeFileSwapper::replaceFile(const QString& file, const QByteArray& content)
{
    SafeFileSwapper swapper(file);
    swapper.write(content);
    swapper.swap();
}

void SafeFileSwapper::removeOwnTemporary()
{
    if (!mOwnsTemp)
        return;
    mOwnsTemp = false;
    const QByteArray path = nativePath(mTempFile);
    struct stat st
    {
    };
    // Only the file this swapper made: never one that took its name since.
    if (::lstat(path.constData(), &st) == 0 && st.st_dev == mTempDevice && st.st_ino == mTempInode)
        ::unlink(path.constData());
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

void SafeFileSwapper::setStepHook(StepHook hook)
{
    stepHook() = std::move(hook);
}

void SafeFileSwapper::setFolderWritableCheck(WritableCheck check)
{
    writableCheck() = std::move(check);
}
