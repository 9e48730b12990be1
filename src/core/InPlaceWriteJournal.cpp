#include "core/InPlaceWriteJournal.h"

#include "core/IOException.h"
#include "core/Logger.h"
#include "core/SafeFileSwapper.h"
#include "system/FileSystem.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace {

const QString kCategory = QStringLiteral("file");
const QByteArray kMagic = QByteArrayLiteral("Verbexa previous content 1\n");
const QString kPartSuffix = QStringLiteral(".part");

QByteArray digest(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Blake2b_256).toHex();
}

// The copy: a header of key=value lines, an empty line, then the previous content byte for byte.
QByteArray copyBytes(const QString& target, bool existed, const QByteArray& previous, const QByteArray& next)
{
    QByteArray bytes = kMagic;
    bytes += "target=" + target.toUtf8().toBase64() + '\n';
    bytes += QByteArray("existed=") + (existed ? "1" : "0") + '\n';
    bytes += "new.size=" + QByteArray::number(next.size()) + '\n';
    bytes += "new.blake2b=" + digest(next) + '\n';
    bytes += "previous.size=" + QByteArray::number(previous.size()) + '\n';
    bytes += '\n';
    bytes += previous;
    return bytes;
}

struct Copy
{
    QString target;
    bool existed = false;
    qint64 newSize = -1;
    QByteArray newDigest;
    QByteArray previous;
};

bool parseCopy(const QByteArray& bytes, Copy& copy)
{
    if (!bytes.startsWith(kMagic))
        return false;
    const qsizetype end = bytes.indexOf("\n\n", kMagic.size() - 1);
    if (end < 0)
        return false;
    qint64 previousSize = -1;
    const QList<QByteArray> lines = bytes.mid(kMagic.size(), end - kMagic.size()).split('\n');
    for (const QByteArray& line : lines) {
        const qsizetype equals = line.indexOf('=');
        const QByteArray key = line.left(equals);
        const QByteArray value = line.mid(equals + 1);
        if (key == "target")
            copy.target = QString::fromUtf8(QByteArray::fromBase64(value));
        else if (key == "existed")
            copy.existed = value == "1";
        else if (key == "new.size")
            copy.newSize = value.toLongLong();
        else if (key == "new.blake2b")
            copy.newDigest = value;
        else if (key == "previous.size")
            previousSize = value.toLongLong();
    }
    copy.previous = bytes.mid(end + 2);
    return !copy.target.isEmpty() && copy.newSize >= 0 && !copy.newDigest.isEmpty() &&
           previousSize == copy.previous.size();
}

[[noreturn]] void refuse(const QString& target, const QString& why)
{
    throw IOException(QStringLiteral("Cannot write ") + target +
                      QStringLiteral(" in place (its folder cannot be written): ") + why);
}

// Puts the previous content back, or takes away a file that did not exist before. 0 or errno.
int putBack(const Copy& copy)
{
    if (!copy.existed) {
        const int error = FileSystem::remove(copy.target);
        return error == ENOENT ? 0 : error;
    }
    PosixFile file;
    int error = file.openRegular(copy.target, PosixFile::Access::ReadWrite, PosixFile::Links::Refuse);
    if (!error)
        error = file.writeAllAt(copy.previous, 0);
    if (!error)
        error = file.truncate(copy.previous.size());
    if (!error)
        error = file.sync();
    const int closeError = file.close();
    return error ? error : closeError;
}

// One copy found at start-up: answers whether its file was put back.
bool restore(const QString& path)
{
    PosixFile file;
    if (file.openRegular(path, PosixFile::Access::ReadOnly, PosixFile::Links::Refuse) != 0)
        return false;
    // A writer that is alive holds its copy locked.
    if (file.tryLock() != 0)
        return false;
    FileStatus identity;
    QByteArray bytes;
    if (file.status(identity) != 0 ||
        file.readAt(0, SafeFileSwapper::MaxInPlaceSize + 64 * 1024, bytes) != 0 ||
        bytes.size() != identity.size)
        return false;
    Copy copy;
    if (!parseCopy(bytes, copy)) {
        Logger::error(kCategory, QStringLiteral("Cannot read the copy of a file's previous content ") + path +
                                     QStringLiteral("; it is kept."));
        return false;
    }
    QByteArray now;
    const int readError = FileSystem::readRegularFile(copy.target, SafeFileSwapper::MaxInPlaceSize + 1,
                                                      PosixFile::Links::Refuse, now);
    const bool missing = readError == ENOENT;
    const bool whole = (!readError && now.size() == copy.newSize && digest(now) == copy.newDigest) ||
                       (!readError && copy.existed && now == copy.previous) || (missing && !copy.existed);
    bool restored = false;
    if (!whole) {
        if (const int error = putBack(copy)) {
            Logger::error(kCategory, QStringLiteral("The writing of ") + copy.target +
                                         QStringLiteral(" was interrupted and its previous content cannot be "
                                                        "put back (") +
                                         FileSystem::errorText(error) + QStringLiteral("); it is kept in ") +
                                         path);
            return false;
        }
        Logger::warning(kCategory,
                        QStringLiteral("The writing of ") + copy.target +
                            QStringLiteral(" was interrupted; its previous content was put back."));
        restored = true;
    }
    FileSystem::removeIfSame(path, identity);
    return restored;
}

} // namespace

ProcessHook<InPlaceWriteJournal::FolderSource>& InPlaceWriteJournal::folderSource()
{
    static ProcessHook<FolderSource> hook;
    return hook;
}

InPlaceWriteJournal::InPlaceWriteJournal(const QString& target, bool existed, const QByteArray& previous,
                                         const QByteArray& next)
{
    const FolderSource source = folderSource().get();
    const QString folder = source ? source() : QString();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        refuse(target, QStringLiteral("there is no folder to keep its previous content in meanwhile"));
    const QByteArray bytes = copyBytes(target, existed, previous, next);
    QString part;
    PosixFile file;
    for (int tries = 0;; ++tries) {
        mCopyFile = QDir(folder).filePath(SafeFileSwapper::randomName() + u'.' + Extension);
        part = mCopyFile + kPartSuffix;
        const int error = file.createExclusive(part, 0600);
        if (!error)
            break;
        if (error != EEXIST || tries >= 100)
            refuse(target, QStringLiteral("cannot keep its previous content in ") + folder +
                               QStringLiteral(": ") + FileSystem::errorText(error));
    }
    // Locked from the start: the lock goes with the file through the rename.
    int error = file.tryLock();
    if (!error)
        error = file.writeAllAt(bytes, 0);
    if (!error)
        error = file.sync();
    if (!error)
        error = file.status(mIdentity);
    if (!error)
        error = FileSystem::rename(part, mCopyFile);
    if (!error)
        error = FileSystem::syncFolder(folder);
    if (error) {
        FileSystem::remove(part);
        FileSystem::remove(mCopyFile);
        refuse(target, QStringLiteral("cannot keep its previous content in ") + folder +
                           QStringLiteral(": ") + FileSystem::errorText(error));
    }
    mLock = std::move(file);
}

InPlaceWriteJournal::~InPlaceWriteJournal()
{
    mLock.close();
}

void InPlaceWriteJournal::finish()
{
    if (mFinished)
        return;
    mFinished = true;
    FileSystem::removeIfSame(mCopyFile, mIdentity);
    mLock.close();
}

int InPlaceWriteJournal::restoreInterrupted()
{
    const FolderSource source = folderSource().get();
    const QString folder = source ? source() : QString();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return 0;
    int restored = 0;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.") + Extension + kPartSuffix}, QDir::Files)) {
        // A piece of a copy: its writer was killed before it wrote over anything.
        PosixFile file;
        const QString path = dir.filePath(name);
        FileStatus identity;
        if (file.openRegular(path, PosixFile::Access::ReadOnly, PosixFile::Links::Refuse) == 0 &&
            file.tryLock() == 0 && file.status(identity) == 0)
            FileSystem::removeIfSame(path, identity);
    }
    for (const QString& name : dir.entryList({QStringLiteral("*.") + Extension}, QDir::Files, QDir::Time))
        restored += restore(dir.filePath(name)) ? 1 : 0;
    return restored;
}
