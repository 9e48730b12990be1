#pragma once

#include "system/FileStatus.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// One open file (or folder) of the operating system, closed when the object goes.
//
// Every call answers 0 or the errno value of its failure, or one of FileSystem's own codes
// (FileSystem::errorText says either in words), so that a caller can report the system's own
// reason. Interrupted calls are retried.
class PosixFile
{
public:
    enum class Access { ReadOnly, WriteOnly, ReadWrite };
    // Whether a symbolic link under the name is followed or refused (ELOOP).
    enum class Links { Follow, Refuse };

    PosixFile() = default;
    ~PosixFile();
    PosixFile(PosixFile&& other) noexcept;
    PosixFile& operator=(PosixFile&& other) noexcept;
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;

    // Opens an existing regular file. Opening never blocks: a FIFO or a device under the name is
    // refused (FileSystem::NotRegularFile) before anything is read or written, as is a file of a
    // pseudo file system such as /proc (FileSystem::OnPseudoFileSystem).
    int openRegular(const QString& path, Access access, Links links);
    // The same for appending, creating a missing file with the given permission bits.
    int openForAppend(const QString& path, Links links, unsigned createMode);
    // Creates a new file for writing, failing with EEXIST when anything, a link too, has the name.
    int createExclusive(const QString& path, unsigned mode);
    // Opens a folder (never through a link), to sync it or change its mode.
    int openFolder(const QString& path);

    bool isOpen() const { return mFd >= 0; }

    int status(FileStatus& status) const;
    // Up to maxBytes from offset on (fewer at the end of the file), replacing bytes.
    int readAt(qint64 offset, qint64 maxBytes, QByteArray& bytes) const;
    // Writes all of bytes at offset, or fails part-way.
    int writeAllAt(QByteArrayView bytes, qint64 offset);
    // Writes some of bytes at offset; written tells how many (at least one on success).
    int writeSomeAt(QByteArrayView bytes, qint64 offset, qint64& written);
    // Writes all of bytes at the end (a file opened for appending).
    int append(QByteArrayView bytes);
    int truncate(qint64 size);
    int sync();
    int changeOwner(unsigned owner, unsigned group);
    int changeMode(unsigned mode);
    // Takes the exclusive advisory lock of the file (flock), without waiting: EWOULDBLOCK when
    // another open of the file holds it. The lock goes with this open file, also into its
    // duplicates, and ends when the last of them is closed or the process dies.
    int tryLock();
    // A second descriptor of the same open file (its lock included) into other.
    int duplicateInto(PosixFile& other) const;
    // A user extended attribute of the file ("user." is put before the name). ENOTSUP or
    // EOPNOTSUPP where the file system keeps none; reading a missing one answers ENODATA.
    int setAttribute(const char* name, QByteArrayView value);
    int attribute(const char* name, QByteArray& value) const;
    int removeAttribute(const char* name);
    // Closes the file; the descriptor is released even when the answer is an error.
    int close();

private:
    int openChecked(const QByteArray& path, int flags, unsigned createMode, bool mustBeRegular);

    int mFd = -1;
};
