#include "core/InPlaceWriteJournal.h"

#include "core/DialogResponder.h"
#include "core/IOException.h"
#include "core/Logger.h"
#include "core/SafeFileSwapper.h"
#include "system/FileSystem.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <optional>

namespace {

const QString kCategory = QStringLiteral("file");
// Copies of the first form hold no new content: what their writer left cannot be told from
// another program's writing, so a file they belong to is never written over.
const QByteArray kMagicWithoutNew = QByteArrayLiteral("Verbexa previous content 1\n");
const QByteArray kMagic = QByteArrayLiteral("Verbexa previous content 2\n");
const QString kPartSuffix = QStringLiteral(".part");

QByteArray digest(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Blake2b_256).toHex();
}

// The copy: a header of key=value lines, an empty line, then the previous content byte for byte
// and after it the new content: with both, the next start can tell whether a file holds what a
// writer killed part-way could have left, and nothing else.
QByteArray copyHeader(const QString& target, bool existed, const FileStatus& file, const QByteArray& previous,
                      const QByteArray& next)
{
    QByteArray bytes = kMagic;
    bytes += "target=" + target.toUtf8().toBase64() + '\n';
    bytes += QByteArray("existed=") + (existed ? "1" : "0") + '\n';
    if (existed && file.inode != 0) {
        bytes += "file.device=" + QByteArray::number(file.device) + '\n';
        bytes += "file.inode=" + QByteArray::number(file.inode) + '\n';
    }
    bytes += "new.size=" + QByteArray::number(next.size()) + '\n';
    bytes += "new.blake2b=" + digest(next) + '\n';
    bytes += "previous.size=" + QByteArray::number(previous.size()) + '\n';
    bytes += '\n';
    return bytes;
}

struct Copy
{
    QString target;
    bool existed = false;
    // The file the writer wrote over, when it was known.
    quint64 device = 0;
    quint64 inode = 0;
    qint64 newSize = -1;
    QByteArray newDigest;
    QByteArray previous;
    // The new content itself: copies of the first form hold none.
    std::optional<QByteArray> next;
};

bool parseCopy(const QByteArray& bytes, Copy& copy)
{
    const bool withNew = bytes.startsWith(kMagic);
    if (!withNew && !bytes.startsWith(kMagicWithoutNew))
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
        else if (key == "file.device")
            copy.device = value.toULongLong();
        else if (key == "file.inode")
            copy.inode = value.toULongLong();
        else if (key == "new.size")
            copy.newSize = value.toLongLong();
        else if (key == "new.blake2b")
            copy.newDigest = value;
        else if (key == "previous.size")
            previousSize = value.toLongLong();
    }
    const qsizetype contentStart = end + 2;
    if (copy.target.isEmpty() || copy.newSize < 0 || copy.newDigest.isEmpty() || previousSize < 0)
        return false;
    const qint64 expected = previousSize + (withNew ? copy.newSize : 0);
    if (bytes.size() - contentStart != expected)
        return false;
    copy.previous = bytes.mid(contentStart, previousSize);
    if (withNew) {
        copy.next = bytes.mid(contentStart + previousSize);
        if (digest(*copy.next) != copy.newDigest)
            return false;
    }
    return true;
}

// Whether the bytes are what a writer of the new content over the previous one, in place, could
// have left when it was stopped: the file keeps at least the previous length until it is cut to
// the new one, and every byte is the previous or the new content's byte at that place (a kill
// leaves the new content's beginning before the rest of the previous one; a power cut can leave
// any of the pages written). A file another program wrote differs from both somewhere.
bool isPartWritten(const QByteArray& now, const QByteArray& previous, const QByteArray& next)
{
    const qsizetype size = now.size();
    const qsizetype longest = std::max(previous.size(), next.size());
    if (size != next.size() && (size < previous.size() || size > longest))
        return false;
    constexpr qsizetype block = 4096;
    for (qsizetype at = 0; at < size; at += block) {
        const qsizetype length = std::min(block, size - at);
        const QByteArrayView here = QByteArrayView(now).sliced(at, length);
        const auto sameAs = [&](const QByteArray& content) {
            return at + length <= content.size() && here == QByteArrayView(content).sliced(at, length);
        };
        if (sameAs(previous) || sameAs(next))
            continue;
        // A block where the two meet, or one that each wrote in part.
        for (qsizetype i = 0; i < length; ++i) {
            const qsizetype place = at + i;
            const char byte = here[i];
            if (!((place < previous.size() && previous[place] == byte) ||
                  (place < next.size() && next[place] == byte)))
                return false;
        }
    }
    return true;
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

// A free name for a kept previous version in the folder: "Talk (previous version).verdoc", then
// "Talk (previous version 2).verdoc" and so on.
QString keptVersionName(const QString& folder, const QString& target)
{
    const QString name = QFileInfo(target).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString base = dot <= 0 ? name : name.left(dot);
    const QString extension = dot <= 0 ? QString() : name.mid(dot);
    for (int n = 1;; ++n) {
        const QString label =
            n == 1 ? QStringLiteral(" (previous version)") : QStringLiteral(" (previous version %1)").arg(n);
        const QString path = QDir(folder).filePath(base + label + extension);
        if (!FileSystem::exists(path))
            return path;
    }
}

// Keeps the previous content as a file of its own: beside the file where that folder can be
// written, else in the folder of the copies. Answers where, or empty with the reason.
QString keepAside(const Copy& copy, const QString& copiesFolder, QString& problem)
{
    const QString beside = QFileInfo(copy.target).absolutePath();
    const SafeFileSwapper::WritableCheck writable = SafeFileSwapper::folderWritableCheck().get();
    const bool besideWritable =
        QFileInfo(beside).isDir() && (writable ? writable(beside) : FileSystem::canWriteFolder(beside));
    const QString kept = keptVersionName(besideWritable ? beside : copiesFolder, copy.target);
    try {
        SafeFileSwapper::replaceFile(kept, copy.previous);
    } catch (const IOException& error) {
        problem = error.message();
        return QString();
    }
    return kept;
}

// What became of the text that a write cut off was writing.
struct NewContent
{
    // Whether it is the user's work, kept where the user finds it (a document's, in the backups).
    bool wanted = false;
    // The sentence that tells where; empty when it could not be kept.
    QString told;
    QString problem;
    // Only the copy holds it: the copy stays, for the next start to try again.
    bool onlyInCopy() const { return wanted && told.isEmpty(); }
};

NewContent keepNewContent(const Copy& copy, const QDateTime& savedAt)
{
    NewContent kept;
    const InPlaceWriteJournal::NewContentKeeper keeper = InPlaceWriteJournal::newContentKeeper().get();
    if (!copy.next || !keeper)
        return kept;
    const InPlaceWriteJournal::Offer offer = keeper(copy.target, *copy.next, savedAt);
    kept.wanted = offer.wanted;
    kept.told = offer.told;
    kept.problem = offer.problem;
    if (kept.onlyInCopy())
        Logger::error(kCategory, QStringLiteral("The text of a save of ") + copy.target +
                                     QStringLiteral(" that was cut off cannot be kept (") + kept.problem +
                                     QStringLiteral("); it stays in the copy"));
    return kept;
}

// The sentence on the text that was being saved, for the user.
QString newContentSentence(const NewContent& kept, const QString& copyPath)
{
    if (!kept.wanted)
        return QString();
    if (!kept.told.isEmpty())
        return u' ' + kept.told;
    return QStringLiteral(" The text that was being saved could not be kept as a backup (") + kept.problem +
           QStringLiteral("); it stays in ") + copyPath + QStringLiteral(", after a few lines of header.");
}

void tell(DialogRequest::Icon icon, const QString& title, const QString& message, const QString& explanation)
{
    DialogRequest request = DialogRequest::messageBox();
    request.icon = icon;
    request.title = title;
    request.message = message;
    request.explanation = explanation;
    DialogResponder::ask(request);
}

QString cutOff(const QString& target)
{
    return QStringLiteral("A save of '") + QFileInfo(target).fileName() + QStringLiteral("' was cut off");
}

// The file itself is settled, but the text that was being saved is not in it: the user is told at
// the start where it is.
void tellCutOff(const QString& target, const QString& how, const QString& aboutFile, const NewContent& kept,
                const QString& copyPath)
{
    if (!kept.wanted)
        return;
    tell(DialogRequest::Icon::Note, QStringLiteral("Save Was Cut Off"), cutOff(target) + how + u'.',
         aboutFile + newContentSentence(kept, copyPath));
}

// The user is told at the start that both versions are there, and where.
void tellKept(const QString& target, const QString& whatHappened, const QString& kept,
              const QString& copyPath, const QString& problem, const NewContent& newContent)
{
    const QString where = QStringLiteral("The file is ") + target + QStringLiteral(". ");
    QString explanation;
    if (!kept.isEmpty()) {
        explanation = where +
                      QStringLiteral("Nothing was written over it. Its content from before the save that was "
                                     "cut off is kept in ") +
                      kept + u'.';
    } else {
        explanation =
            where +
            QStringLiteral("Its content from before the save that was cut off could not be kept as a "
                           "file of its own (") +
            problem + QStringLiteral("); it stays in ") + copyPath +
            QStringLiteral(", after a few lines of header.");
    }
    tell(DialogRequest::Icon::Caution, QStringLiteral("Previous Version Kept"),
         cutOff(target) + QStringLiteral(", and ") + whatHappened + u'.',
         explanation + newContentSentence(newContent, copyPath));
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
        file.readAt(0, 2 * SafeFileSwapper::MaxInPlaceSize + 64 * 1024, bytes) != 0 ||
        bytes.size() != identity.size)
        return false;
    Copy copy;
    if (!parseCopy(bytes, copy)) {
        Logger::error(kCategory, QStringLiteral("Cannot read the copy of a file's previous content ") + path +
                                     QStringLiteral("; it is kept."));
        return false;
    }
    QByteArray now;
    FileStatus nowStatus;
    int readError = FileSystem::readRegularFile(copy.target, SafeFileSwapper::MaxInPlaceSize + 1,
                                                PosixFile::Links::Refuse, now);
    if (!readError)
        readError = FileSystem::status(copy.target, nowStatus);
    const bool missing = readError == ENOENT;
    if (!readError && now.size() == copy.newSize && digest(now) == copy.newDigest) {
        FileSystem::removeIfSame(path, identity);
        return false;
    }
    // From here on the file does not hold the text that was being saved: it goes where the user
    // finds it (for a document, the backups), dated when it was saved.
    const NewContent newContent =
        keepNewContent(copy, QDateTime::fromMSecsSinceEpoch(identity.modifiedNs / 1'000'000));
    const auto removeCopy = [&] {
        if (!newContent.onlyInCopy())
            FileSystem::removeIfSame(path, identity);
    };
    const QString target = copy.target;
    if ((!readError && copy.existed && now == copy.previous) || (missing && !copy.existed)) {
        // Cut off before it wrote anything.
        tellCutOff(target,
                   copy.existed ? QStringLiteral(" before it changed the file")
                                : QStringLiteral(" before the file was made"),
                   copy.existed ? QString(QStringLiteral("The file is ") + target +
                                          QStringLiteral("; it holds its content from before that save."))
                                : QString(QStringLiteral("The file would have been ") + target + u'.'),
                   newContent, path);
        removeCopy();
        return false;
    }
    // Only a file that is still what the killed writer left is written over: the same file (not
    // one renamed over it since), holding nothing but the two contents' bytes. Anything else is
    // another program's work and stays as it is.
    const bool sameFile =
        copy.inode == 0 || (nowStatus.device == copy.device && nowStatus.inode == copy.inode);
    const bool leftByWriter = !readError && copy.next && sameFile &&
                              isPartWritten(now, copy.existed ? copy.previous : QByteArray(), *copy.next);
    QString putBackProblem;
    if (leftByWriter) {
        const int error = putBack(copy);
        if (!error) {
            Logger::warning(kCategory,
                            QStringLiteral("The writing of ") + target +
                                QStringLiteral(" was interrupted; its previous content was put back."));
            tellCutOff(target,
                       copy.existed
                           ? QStringLiteral(" part-way, and the file was given back its content from "
                                            "before that save")
                           : QStringLiteral(" part-way, and the piece of the new file was taken away"),
                       QStringLiteral("The file is ") + target + u'.', newContent, path);
            removeCopy();
            return true;
        }
        putBackProblem = FileSystem::errorText(error);
        Logger::error(kCategory,
                      QStringLiteral("The writing of ") + target +
                          QStringLiteral(" was interrupted and its previous content cannot be put back (") +
                          putBackProblem + QStringLiteral(")"));
    }
    if (!copy.existed) {
        // The file was new: there is no previous content to keep, and what is there is another
        // program's, or the piece that could not be taken away.
        const QString what =
            putBackProblem.isEmpty()
                ? QStringLiteral(", and another program has written the file since")
                : QStringLiteral(", and the piece it wrote of the new file could not be taken away (") +
                      putBackProblem + u')';
        Logger::warning(kCategory, QStringLiteral("The writing of ") + target +
                                       QStringLiteral(" was interrupted") + what +
                                       QStringLiteral("; it is left as it is."));
        tellCutOff(target, what,
                   QStringLiteral("The file is ") + target + QStringLiteral("; it is left as it is."),
                   newContent, path);
        removeCopy();
        return false;
    }
    const QString whatHappened =
        !putBackProblem.isEmpty()
            ? QStringLiteral("the file could not be given back its content from before that save (") +
                  putBackProblem +
                  QStringLiteral("): it may hold part of the new version and part of the old")
        : missing ? QStringLiteral("the file is no longer there")
        : readError
            ? QStringLiteral("the file cannot be read now (") + FileSystem::errorText(readError) + u')'
            : QStringLiteral("the file has been changed since, perhaps by another program");
    QString problem;
    const QString kept = keepAside(copy, QFileInfo(path).absolutePath(), problem);
    if (kept.isEmpty()) {
        Logger::error(kCategory, QStringLiteral("The writing of ") + target +
                                     QStringLiteral(" was interrupted and ") + whatHappened +
                                     QStringLiteral("; its previous content cannot be kept as a file (") +
                                     problem + QStringLiteral(") and stays in ") + path);
    } else {
        Logger::warning(kCategory,
                        QStringLiteral("The writing of ") + target + QStringLiteral(" was interrupted and ") +
                            whatHappened +
                            QStringLiteral("; it is left as it is, and its previous content is kept in ") +
                            kept);
        removeCopy();
    }
    tellKept(target, whatHappened, kept, path, problem, newContent);
    return false;
}

} // namespace

ProcessHook<InPlaceWriteJournal::NewContentKeeper>& InPlaceWriteJournal::newContentKeeper()
{
    static ProcessHook<NewContentKeeper> hook;
    return hook;
}

ProcessHook<InPlaceWriteJournal::FolderSource>& InPlaceWriteJournal::folderSource()
{
    static ProcessHook<FolderSource> hook;
    return hook;
}

InPlaceWriteJournal::InPlaceWriteJournal(const QString& target, bool existed, const QByteArray& previous,
                                         const QByteArray& next, const FileStatus& file)
{
    const FolderSource source = folderSource().get();
    const QString folder = source ? source() : QString();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        refuse(target, QStringLiteral("there is no folder to keep its previous content in meanwhile"));
    const QByteArray header = copyHeader(target, existed, file, previous, next);
    QString part;
    PosixFile copy;
    for (int tries = 0;; ++tries) {
        mCopyFile = QDir(folder).filePath(SafeFileSwapper::randomName() + u'.' + Extension);
        part = mCopyFile + kPartSuffix;
        const int error = copy.createExclusive(part, 0600);
        if (!error)
            break;
        if (error != EEXIST || tries >= 100)
            refuse(target, QStringLiteral("cannot keep its previous content in ") + folder +
                               QStringLiteral(": ") + FileSystem::errorText(error));
    }
    // Locked from the start: the lock goes with the file through the rename.
    int error = copy.tryLock();
    if (!error)
        error = copy.writeAllAt(header, 0);
    if (!error)
        error = copy.writeAllAt(previous, header.size());
    if (!error)
        error = copy.writeAllAt(next, header.size() + previous.size());
    if (!error)
        error = copy.sync();
    if (!error)
        error = copy.status(mIdentity);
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
    mLock = std::move(copy);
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
