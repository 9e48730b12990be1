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

    bool isRegular() const { return type == Type::Regular; }
    bool isFolder() const { return type == Type::Folder; }
    bool isSymbolicLink() const { return type == Type::SymbolicLink; }
    bool sameFileAs(const FileStatus& other) const { return device == other.device && inode == other.inode; }
};
