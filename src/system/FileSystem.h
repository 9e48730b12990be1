#pragma once

#include "system/FileStatus.h"
#include "system/PosixFile.h"
#include "system/ProcessHook.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// The file-system calls of the program that work on names rather than open files. Every call
// answers 0 or the errno value of its failure, or one of the codes below.
class FileSystem
{
public:
    // Refusals of our own, beside the errno values.
    static constexpr int NotRegularFile = 0x10001;
    static constexpr int OnPseudoFileSystem = 0x10002;
    static constexpr int TooLarge = 0x10003;

    // The reason in words, as it follows "cannot open <path>: ".
    static QString errorText(int error);

    // The file a name gives, through links (status) or the link itself (linkStatus).
    static int status(const QString& path, FileStatus& status);
    static int linkStatus(const QString& path, FileStatus& status);
    // Whether any later write of the file's content would show in its status: its size or its
    // times would differ from these. A write stamps the file with the time of the clock tick it
    // falls in (a few milliseconds; where a file system keeps whole seconds or hundredths, that
    // unit), so a write of the same size within the tick of the last change can leave the status
    // as it was; until that tick is over, and for a file whose times lie ahead, only its content
    // tells.
    static bool statusShowsLaterWrites(const FileStatus& status);
    // Whether anything, a dangling link too, has the name.
    static bool exists(const QString& path);
    // Whether the program may create and remove entries in the folder.
    static bool canWriteFolder(const QString& path);
    // 0 when the program may write the file where it is, else why not (EROFS for a read-only
    // disk, EPERM for an immutable file, EACCES for permission bits; ENOENT when it is missing).
    static int writeAccess(const QString& path);

    static int rename(const QString& from, const QString& to);
    // Swaps what the two names give, in one step: each name then gives what the other gave.
    // EINVAL (or ENOSYS) where the file system cannot; ENOENT when either is missing.
    static int exchange(const QString& first, const QString& second);
    // Renames only while nothing has the new name, in one step: EEXIST when something has it.
    // EINVAL (or ENOSYS) where the file system cannot.
    static int renameWithoutReplacing(const QString& from, const QString& to);
    static int remove(const QString& path);
    // Removes the entry only while it still is the given file (never one that took its name since).
    static int removeIfSame(const QString& path, const FileStatus& file);
    // Makes the renames and creations in a folder durable.
    static int syncFolder(const QString& path);

    static int makeFolder(const QString& path, unsigned mode);
    // Changes the permission bits of a folder, never through a link.
    static int changeFolderMode(const QString& path, unsigned mode);
    // The effective user of the program.
    static unsigned currentUser();

    // The names in a folder as the file system holds them, bytes and all: a name whose bytes are
    // not UTF-8 cannot be told by its text, which has those bytes replaced. "." and ".." are left
    // out.
    static int entryNames(const QString& folder, QList<QByteArray>& names);

    // What kind of file the name gives, in words as they follow "it is ": "a regular file", "a
    // folder", "a FIFO", "a character device", "a block device", "a socket", "a symbolic link";
    // through links when followLinks is set. Empty when nothing has the name.
    static QString kindOfFile(const QString& path, bool followLinks);

    // The name of the pseudo file system (such as "proc" or "sysfs") that holds the file, or an
    // empty text for a file system of real files and for a file that cannot be looked at. Its
    // files look like regular ones but are the kernel's, and some never end or change what they
    // read.
    static QString pseudoFileSystemName(const QString& path);
    // The same by the file-system type of statfs.
    static QString pseudoFileSystemNameOfType(qint64 type);

    // 0 when the name gives (through links) an existing regular file of a file system of real
    // files; else ENOENT, NotRegularFile, OnPseudoFileSystem or another failure.
    static int checkOrdinaryFile(const QString& path);

    // The whole content of a regular file (PosixFile::openRegular), refused with TooLarge when it
    // holds more than maxBytes.
    static int readRegularFile(const QString& path, qint64 maxBytes, PosixFile::Links links,
                               QByteArray& bytes);
    // Failure injection for readRegularFile: answers the errno value that reading the named file
    // fails with, or 0 to read it. Tests make a file unreadable with it where the permission bits
    // are no obstacle (a run as root).
    using ReadFailure = std::function<int(const QString& path)>;
    static ProcessHook<ReadFailure>& readFailureHook();

    static QByteArray nativePath(const QString& path);
};
