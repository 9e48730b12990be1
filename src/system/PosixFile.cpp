/*
 * Wraps one descriptor of the operating system, held in mFd, with -1 for none. The openers differ
 * in their flags and go through openChecked, which closes what was open before and keeps the new
 * descriptor only if its checks pass. Reads and writes at an offset use pread and pwrite and leave
 * the file position alone, while append relies on a file opened with O_APPEND. Errors are taken
 * from errno and returned; the open, read, write and lock calls are retried after EINTR.
 */
#include "system/PosixFile.h"

#include "system/FileStatusFromStat.h"
#include "system/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

FileStatus::Type typeOf(mode_t mode)
{
    if (S_ISREG(mode))
        return FileStatus::Type::Regular;
    if (S_ISDIR(mode))
        return FileStatus::Type::Folder;
    if (S_ISLNK(mode))
        return FileStatus::Type::SymbolicLink;
    return FileStatus::Type::Other;
}

} // namespace

void fillFileStatus(const struct stat& st, FileStatus& status)
{
    status.type = typeOf(st.st_mode);
    status.device = static_cast<quint64>(st.st_dev);
    status.inode = static_cast<quint64>(st.st_ino);
    status.size = static_cast<qint64>(st.st_size);
    // The mask drops the file type bits, which typeOf has read already: 0100644 becomes 0644. The
    // setuid, setgid and sticky bits stay.
    status.mode = static_cast<unsigned>(st.st_mode & 07777);
    status.owner = static_cast<unsigned>(st.st_uid);
    status.group = static_cast<unsigned>(st.st_gid);
    // Seconds and nanoseconds become one number: 2 s and 5 ns give 2,000,000,005. The product is
    // taken in 64 bits.
    status.modifiedNs = static_cast<qint64>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    status.changedNs = static_cast<qint64>(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
}

PosixFile::~PosixFile()
{
    close();
}

// The source is left with -1, so its destructor does not close the descriptor that has moved here.
PosixFile::PosixFile(PosixFile&& other) noexcept : mFd(std::exchange(other.mFd, -1)) {}

PosixFile& PosixFile::operator=(PosixFile&& other) noexcept
{
    // Without this test, moving an object onto itself would close its own descriptor.
    if (this != &other) {
        close();
        mFd = std::exchange(other.mFd, -1);
    }
    return *this;
}

// With mustBeRegular the flags should hold O_NONBLOCK, which is taken off again once the file has
// passed. createMode counts only when the flags create a file, and the process's umask is applied
// to it.
int PosixFile::openChecked(const QByteArray& path, int flags, unsigned createMode, bool mustBeRegular)
{
    close();
    int fd;
    do {
        // O_CLOEXEC keeps the descriptor from being inherited by programs this process starts.
        fd = ::open(path.constData(), flags | O_CLOEXEC, static_cast<mode_t>(createMode));
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // What a FIFO without a reader (or a socket) answers to a non-blocking open for writing.
        if (errno == ENXIO && mustBeRegular)
            return FileSystem::NotRegularFile;
        return errno;
    }
    // Stored before the checks, so that close() below can release it whichever of them fails.
    mFd = fd;
    if (!mustBeRegular)
        return 0;
    // Opened without blocking, so that a FIFO under the name cannot stop the program; only a
    // regular file of a real file system is kept, and it is then used as an ordinary blocking one.
    struct stat st
    {
    };
    // From here on error keeps the first failure, and each later check is skipped once it is set.
    int error = ::fstat(fd, &st) == 0 ? 0 : errno;
    if (!error && !S_ISREG(st.st_mode))
        error = FileSystem::NotRegularFile;
    struct statfs fs
    {
    };
    // The type is asked of the open descriptor, not of the path, so it belongs to the very file
    // that was opened. When fstatfs itself fails, the file is kept.
    if (!error && ::fstatfs(fd, &fs) == 0 &&
        !FileSystem::pseudoFileSystemNameOfType(static_cast<qint64>(fs.f_type)).isEmpty())
        error = FileSystem::OnPseudoFileSystem;
    if (!error) {
        // The present flags are read first because F_SETFL replaces them as a set: O_APPEND must
        // survive while O_NONBLOCK goes.
        const int current = ::fcntl(fd, F_GETFL);
        if (current < 0 || ::fcntl(fd, F_SETFL, current & ~O_NONBLOCK) != 0)
            error = errno;
    }
    if (error)
        close();
    return error;
}

int PosixFile::openRegular(const QString& path, Access access, Links links)
{
    int flags = access == Access::ReadOnly ? O_RDONLY : access == Access::WriteOnly ? O_WRONLY : O_RDWR;
    // O_NOCTTY keeps a terminal under the name from becoming the controlling terminal in the
    // moment before it is refused.
    flags |= O_NONBLOCK | O_NOCTTY;
    if (links == Links::Refuse)
        flags |= O_NOFOLLOW;
    return openChecked(FileSystem::nativePath(path), flags, 0, true);
}

int PosixFile::openForAppend(const QString& path, Links links, unsigned createMode)
{
    int flags = O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY;
    if (links == Links::Refuse)
        flags |= O_NOFOLLOW;
    return openChecked(FileSystem::nativePath(path), flags, createMode, true);
}

int PosixFile::createExclusive(const QString& path, unsigned mode)
{
    // No check for a regular file is needed: O_EXCL lets the call succeed only if it made the file
    // itself.
    return openChecked(FileSystem::nativePath(path), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, mode, false);
}

int PosixFile::openFolder(const QString& path)
{
    const QByteArray native = FileSystem::nativePath(path);
    const int error = openChecked(native, O_RDONLY | O_DIRECTORY | O_NOFOLLOW, 0, false);
    // A link to a folder answers "not a folder" here: say what it is.
    struct stat st
    {
    };
    if (error == ENOTDIR && ::lstat(native.constData(), &st) == 0 && S_ISLNK(st.st_mode))
        return ELOOP;
    return error;
}

int PosixFile::status(FileStatus& status) const
{
    struct stat st
    {
    };
    if (::fstat(mFd, &st) != 0)
        return errno;
    fillFileStatus(st, status);
    return 0;
}

int PosixFile::readAt(qint64 offset, qint64 maxBytes, QByteArray& bytes) const
{
    bytes.clear();
    if (maxBytes <= 0)
        return 0;
    // Room for what the file holds now, never for maxBytes at once: a short file costs little
    // whatever the bound.
    struct stat st
    {
    };
    // The one byte more lets the end be found without growing the buffer. With 10 bytes left and a
    // bound of 100, 11 are reserved; the first read gets 10, the second asks for the spare room
    // and gets 0.
    if (::fstat(mFd, &st) == 0 && st.st_size > offset)
        bytes.reserve(static_cast<qsizetype>(std::min<qint64>(maxBytes, st.st_size - offset + 1)));
    constexpr qint64 chunk = 1024 * 1024;
    qint64 done = 0;
    while (done < maxBytes) {
        // The room set aside first is filled in one go; only a file that grew since needs more,
        // and growing the buffer then copies what it holds.
        const qint64 room = bytes.capacity() - done;
        const qint64 want = std::min(room > 0 ? room : chunk, maxBytes - done);
        // The buffer must have its full length before pread writes into it. The part not filled is
        // cut off after the loop.
        bytes.resize(static_cast<qsizetype>(done + want));
        const ssize_t got = ::pread(mFd, bytes.data() + done, static_cast<size_t>(want), offset + done);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            // A failure part-way gives the caller no bytes at all, not the ones read so far.
            bytes.clear();
            return error;
        }
        // Only a read of 0 bytes means the end of the file; a merely short one goes round again.
        if (got == 0)
            break;
        done += got;
    }
    bytes.resize(static_cast<qsizetype>(done));
    return 0;
}

int PosixFile::writeSomeAt(QByteArrayView bytes, qint64 offset, qint64& written)
{
    written = 0;
    for (;;) {
        const ssize_t result = ::pwrite(mFd, bytes.data(), static_cast<size_t>(bytes.size()), offset);
        if (result < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // Reported as an error because writeAllAt would otherwise loop for ever without progress.
        // Empty bytes are a success with written at 0.
        if (result == 0 && !bytes.isEmpty())
            return EIO;
        written = result;
        return 0;
    }
}

int PosixFile::writeAllAt(QByteArrayView bytes, qint64 offset)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        qint64 written = 0;
        // A short write continues where it stopped: if 4 of 10 bytes went to offset 100, the next
        // call writes 6 at 104. After an error the bytes already written stay in the file.
        if (const int error = writeSomeAt(bytes.sliced(static_cast<qsizetype>(done)), offset + done, written))
            return error;
        done += written;
    }
    return 0;
}

int PosixFile::append(QByteArrayView bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // No offset is given: with O_APPEND the kernel puts each write at the end the file has at
        // that moment.
        const ssize_t result = ::write(mFd, bytes.data() + done, static_cast<size_t>(bytes.size() - done));
        if (result < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (result == 0)
            return EIO;
        done += result;
    }
    return 0;
}

int PosixFile::truncate(qint64 size)
{
    // A size beyond the present end lengthens the file with zero bytes.
    return ::ftruncate(mFd, static_cast<off_t>(size)) == 0 ? 0 : errno;
}

int PosixFile::sync()
{
    return ::fsync(mFd) == 0 ? 0 : errno;
}

int PosixFile::changeOwner(unsigned owner, unsigned group)
{
    // The value (uid_t)-1 or (gid_t)-1 leaves the owner or the group as it is.
    return ::fchown(mFd, static_cast<uid_t>(owner), static_cast<gid_t>(group)) == 0 ? 0 : errno;
}

int PosixFile::changeMode(unsigned mode)
{
    return ::fchmod(mFd, static_cast<mode_t>(mode & 07777)) == 0 ? 0 : errno;
}

int PosixFile::tryLock()
{
    for (;;) {
        if (::flock(mFd, LOCK_EX | LOCK_NB) == 0)
            return 0;
        if (errno != EINTR)
            return errno;
    }
}

int PosixFile::duplicateInto(PosixFile& other) const
{
    // Whatever other had open is closed first, even if the duplication then fails. It must be a
    // different object from this one.
    other.close();
    // A plain dup would leave the new descriptor without the close-on-exec flag.
    const int fd = ::fcntl(mFd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return errno;
    other.mFd = fd;
    return 0;
}

int PosixFile::setAttribute(const char* name, QByteArrayView value)
{
    const QByteArray full = QByteArrayLiteral("user.") + name;
    // The flags of 0 create the attribute or replace an existing one.
    return ::fsetxattr(mFd, full.constData(), value.data(), static_cast<size_t>(value.size()), 0) == 0
               ? 0
               : errno;
}

int PosixFile::attribute(const char* name, QByteArray& value) const
{
    value.clear();
    const QByteArray full = QByteArrayLiteral("user.") + name;
    // The program's own attributes are short; a longer one is not one of them.
    char buffer[256];
    // A value of more than 256 bytes fails with ERANGE instead of being cut short.
    const ssize_t size = ::fgetxattr(mFd, full.constData(), buffer, sizeof buffer);
    if (size < 0)
        return errno;
    value = QByteArray(buffer, static_cast<qsizetype>(size));
    return 0;
}

int PosixFile::removeAttribute(const char* name)
{
    const QByteArray full = QByteArrayLiteral("user.") + name;
    return ::fremovexattr(mFd, full.constData()) == 0 ? 0 : errno;
}

int PosixFile::close()
{
    if (mFd < 0)
        return 0;
    // mFd is cleared before the call, so a later close() or the destructor finds nothing to do,
    // whatever the result.
    const int fd = std::exchange(mFd, -1);
    // Linux releases the descriptor even when close reports EINTR: it must not be closed again.
    if (::close(fd) == 0 || errno == EINTR)
        return 0;
    return errno;
}
