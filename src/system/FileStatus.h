#pragma once

#include <QtGlobal>

// What the operating system tells of one file, in plain types, so that code above this layer
// never needs the system's own structures.
struct FileStatus
{
    enum class Type {
        Regular,
        Folder,
        SymbolicLink,
        // A FIFO, a socket or a device.
        Other,
    };

    Type type = Type::Other;
    // Together they name the file itself, whatever its name is now.
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    // The permission bits (07777).
    unsigned mode = 0;
    unsigned owner = 0;
    unsigned group = 0;
    // When the content was last written and when the file's record last changed (a write, a
    // rename, new permissions or times), in nanoseconds since the epoch, as the file system keeps
    // them (some only to the second or coarser).
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;

    bool isRegular() const { return type == Type::Regular; }
    bool isFolder() const { return type == Type::Folder; }
    bool isSymbolicLink() const { return type == Type::SymbolicLink; }
    bool sameFileAs(const FileStatus& other) const { return device == other.device && inode == other.inode; }
    // The same file, not written, moved or touched since: every write of its content changes its
    // size or its times (unless it falls within the time stamp's resolution, see FileSystem).
    bool sameVersionAs(const FileStatus& other) const
    {
        return sameFileAs(other) && size == other.size && modifiedNs == other.modifiedNs &&
               changedNs == other.changedNs;
    }
};
