/*
 * Wraps POSIX and Linux calls on paths: the name becomes native bytes, the call is made and its
 * errno is handed back as the result. The checks build on one another: status and linkStatus fill
 * a FileStatus, which removeIfSame and checkOrdinaryFile then judge. Where several steps must
 * concern one and the same file or folder, as in readRegularFile and syncFolder, they go through
 * an open PosixFile instead of the name. The only changeable state kept here is the failure hook
 * of readRegularFile.
 */
#include "system/FileSystem.h"

#include "system/FileStatusFromStat.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

QByteArray FileSystem::nativePath(const QString& path)
{
    return QFile::encodeName(path);
}

QString FileSystem::errorText(int error)
{
    // Our own codes start at 0x10001 (65537), far above Linux's errno values, so one switch can
    // serve both.
    switch (error) {
    case NotRegularFile:
        return QStringLiteral("it is not a regular file");
    case OnPseudoFileSystem:
        return QStringLiteral("it is a file of the system's own, not a file on a disk");
    case TooLarge:
        return QStringLiteral("it is too large");
    case ENOENT:
        return QStringLiteral("it does not exist");
    case ELOOP:
        // What O_NOFOLLOW answers for a link under the name.
        return QStringLiteral("it is a symbolic link");
    default:
        return qt_error_string(error);
    }
}

int FileSystem::status(const QString& path, FileStatus& status)
{
    struct stat st
    {
    };
    // The temporary byte array lives until the whole expression ends, so constData stays valid
    // during the call. On failure the caller's status is left as it was.
    if (::stat(nativePath(path).constData(), &st) != 0)
        return errno;
    fillFileStatus(st, status);
    return 0;
}

bool FileSystem::statusShowsLaterWrites(const FileStatus& status)
{
    constexpr qint64 second = 1'000'000'000;
    const auto now = [](clockid_t clock) {
        timespec time{};
        ::clock_gettime(clock, &time);
        return static_cast<qint64>(time.tv_sec) * second + time.tv_nsec;
    };
    const qint64 modified = status.modifiedNs;
    const qint64 changed = status.changedNs;
    // Times rounded to whole seconds (FAT keeps two) or hundredths (exFAT): a write stays within
    // the unit its time was rounded down to until that unit is over.
    qint64 unit = 0;
    // Both times must be round: a program can set the modification time to a whole second while
    // the change time, stamped by the system, still carries its nanoseconds.
    if (modified % second == 0 && changed % second == 0)
        unit = 2 * second;
    else if (modified % (second / 100) == 0 && changed % (second / 100) == 0)
        unit = second / 100;
    // A file stamped 10 s with a unit of 2 s may be written again under that stamp until 12 s, so
    // the answer turns true at 12 s. A stamp ahead of the clock answers false.
    if (unit != 0)
        return modified + unit <= now(CLOCK_REALTIME);
    // Nanosecond times come from the system's coarse clock. A later write is stamped at the clock's
    // tick then, no earlier than its tick now: past the last change when that lies in an earlier
    // tick, and past the last write when the change came in a later tick than it (a rename).
    return modified < changed || changed < now(CLOCK_REALTIME_COARSE);
}

int FileSystem::linkStatus(const QString& path, FileStatus& status)
{
    struct stat st
    {
    };
    if (::lstat(nativePath(path).constData(), &st) != 0)
        return errno;
    fillFileStatus(st, status);
    return 0;
}

bool FileSystem::exists(const QString& path)
{
    FileStatus ignored;
    return linkStatus(path, ignored) == 0;
}

int FileSystem::writeAccess(const QString& path)
{
    return ::access(nativePath(path).constData(), W_OK) == 0 ? 0 : errno;
}

bool FileSystem::canWriteFolder(const QString& path)
{
    // Adding or removing an entry takes search permission on the folder as well as write
    // permission.
    return ::access(nativePath(path).constData(), W_OK | X_OK) == 0;
}

int FileSystem::entryNames(const QString& folder, QList<QByteArray>& names)
{
    names.clear();
    DIR* listing = ::opendir(nativePath(folder).constData());
    if (listing == nullptr)
        return errno;
    // readdir returns null both at the end and on failure, and only errno tells the two apart, so
    // it must be 0 before each call.
    errno = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(name);
        // Storing the name may have set errno, which would make a normal end look like a failure.
        errno = 0;
    }
    // Saved before closedir, which may change errno. Names read before a failure stay in the list.
    const int error = errno;
    ::closedir(listing);
    return error;
}

QString FileSystem::kindOfFile(const QString& path, bool followLinks)
{
    struct stat st
    {
    };
    const QByteArray native = nativePath(path);
    if ((followLinks ? ::stat(native.constData(), &st) : ::lstat(native.constData(), &st)) != 0)
        return QString();
    if (S_ISREG(st.st_mode))
        return QStringLiteral("a regular file");
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("a FIFO");
    if (S_ISCHR(st.st_mode))
        return QStringLiteral("a character device");
    if (S_ISBLK(st.st_mode))
        return QStringLiteral("a block device");
    if (S_ISSOCK(st.st_mode))
        return QStringLiteral("a socket");
    // Reached only when followLinks is false, since stat never reports a link itself.
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("a symbolic link");
    return QStringLiteral("not a regular file");
}

int FileSystem::rename(const QString& from, const QString& to)
{
    // The leading :: reaches the C function; a plain rename would find this class's own method.
    return ::rename(nativePath(from).constData(), nativePath(to).constData()) == 0 ? 0 : errno;
}

int FileSystem::exchange(const QString& first, const QString& second)
{
    return ::renameat2(AT_FDCWD, nativePath(first).constData(), AT_FDCWD, nativePath(second).constData(),
                       RENAME_EXCHANGE) == 0
               ? 0
               : errno;
}

int FileSystem::renameWithoutReplacing(const QString& from, const QString& to)
{
    return ::renameat2(AT_FDCWD, nativePath(from).constData(), AT_FDCWD, nativePath(to).constData(),
                       RENAME_NOREPLACE) == 0
               ? 0
               : errno;
}

int FileSystem::remove(const QString& path)
{
    // unlink removes a link itself rather than its target, and refuses folders.
    return ::unlink(nativePath(path).constData()) == 0 ? 0 : errno;
}

int FileSystem::removeIfSame(const QString& path, const FileStatus& file)
{
    FileStatus now;
    // linkStatus does not follow links, so a link that took the name is compared by its own inode,
    // even when it points to the given file.
    if (const int error = linkStatus(path, now))
        return error;
    if (!now.sameFileAs(file))
        return EEXIST;
    return remove(path);
}

int FileSystem::syncFolder(const QString& path)
{
    PosixFile folder;
    if (const int error = folder.openFolder(path))
        return error;
    const int error = folder.sync();
    // Some file systems cannot sync a folder; their renames are as durable as they get.
    return error == EINVAL ? 0 : error;
}

int FileSystem::makeFolder(const QString& path, unsigned mode)
{
    // The process's umask still takes bits away: 0777 under a umask of 022 gives 0755.
    return ::mkdir(nativePath(path).constData(), static_cast<mode_t>(mode)) == 0 ? 0 : errno;
}

int FileSystem::changeFolderMode(const QString& path, unsigned mode)
{
    PosixFile folder;
    if (const int error = folder.openFolder(path))
        return error;
    return folder.changeMode(mode);
}

unsigned FileSystem::currentUser()
{
    return static_cast<unsigned>(::geteuid());
}

QString FileSystem::pseudoFileSystemNameOfType(qint64 type)
{
    // The file systems whose files are the kernel's views and controls rather than stored data.
    // tmpfs is not among them: its files are ordinary ones kept in memory.
    static const struct
    {
        qint64 type;
        const char* name;
    } pseudo[] = {
        {PROC_SUPER_MAGIC, "proc"},     {SYSFS_MAGIC, "sysfs"},           {DEBUGFS_MAGIC, "debugfs"},
        {TRACEFS_MAGIC, "tracefs"},     {CGROUP_SUPER_MAGIC, "cgroup"},   {CGROUP2_SUPER_MAGIC, "cgroup2"},
        {DEVPTS_SUPER_MAGIC, "devpts"}, {SECURITYFS_MAGIC, "securityfs"}, {SELINUX_MAGIC, "selinuxfs"},
        {SMACK_MAGIC, "smackfs"},       {PSTOREFS_MAGIC, "pstore"},       {EFIVARFS_MAGIC, "efivarfs"},
        {BPF_FS_MAGIC, "bpf"},          {BINFMTFS_MAGIC, "binfmt_misc"},  {NSFS_MAGIC, "nsfs"},
        {0x62656570, "configfs"},       {0x65735543, "fusectl"},
    };
    for (const auto& entry : pseudo) {
        // Only the low 32 bits count: a magic number with its top bit set, such as BPF_FS_MAGIC,
        // may arrive sign-extended where f_type is a signed 32-bit value, and would then differ
        // from the table's as a qint64.
        if (static_cast<quint32>(entry.type) == static_cast<quint32>(type))
            return QString::fromLatin1(entry.name);
    }
    return QString();
}

QString FileSystem::pseudoFileSystemName(const QString& path)
{
    struct statfs fs
    {
    };
    if (::statfs(nativePath(path).constData(), &fs) != 0)
        return QString();
    return pseudoFileSystemNameOfType(static_cast<qint64>(fs.f_type));
}

int FileSystem::checkOrdinaryFile(const QString& path)
{
    FileStatus file;
    if (const int error = status(path, file))
        return error;
    if (!file.isRegular())
        return NotRegularFile;
    // Asked after status has succeeded, because an empty name can also mean that the file could
    // not be looked at.
    if (!pseudoFileSystemName(path).isEmpty())
        return OnPseudoFileSystem;
    return 0;
}

int FileSystem::readRegularFile(const QString& path, qint64 maxBytes, PosixFile::Links links,
                                QByteArray& bytes)
{
    // Emptied first and filled only at the very end, so a failure at any step leaves no old or
    // partial content with the caller.
    bytes.clear();
    if (const ReadFailure injected = readFailureHook().get()) {
        if (const int error = injected(path))
            return error;
    }
    PosixFile file;
    if (const int error = file.openRegular(path, PosixFile::Access::ReadOnly, links))
        return error;
    FileStatus st;
    // Asked of the open file, not of the name, so the size belongs to the file that is read even
    // if the name is given to another meanwhile.
    if (const int error = file.status(st))
        return error;
    if (st.size > maxBytes)
        return TooLarge;
    // One byte more than allowed tells a file that grew since it was looked at.
    QByteArray read;
    // maxBytes must be below the largest qint64, or the addition overflows.
    if (const int error = file.readAt(0, maxBytes + 1, read))
        return error;
    // With a limit of 100, at most 101 bytes are requested: 100 are accepted, while 101 show that
    // the file outgrew the limit after the size check.
    if (read.size() > maxBytes)
        return TooLarge;
    bytes = std::move(read);
    return 0;
}

ProcessHook<FileSystem::ReadFailure>& FileSystem::readFailureHook()
{
    // Made on first call, so it is ready even for code that runs during static initialization.
    static ProcessHook<ReadFailure> hook;
    return hook;
}
