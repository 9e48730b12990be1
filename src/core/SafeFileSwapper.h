#pragma once

#include "system/FileStatus.h"
#include "system/PosixFile.h"
#include "system/ProcessHook.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// Replaces a file so that, whatever happens on the way (an I/O error, a full disk, the program
// being killed), the file holds either its complete previous content or the complete new one.
//
// The new content goes to a temporary sibling that is created exclusively (never through a link
// planted under its name), written, synced and given the target's permissions; a single rename
// then puts it in place of the target, and the folder is synced. Only when the folder cannot be
// written is the target written in place, and then the old content is overwritten only by the
// complete new content and cut to its new length after that; only a regular file is written in
// place, opened without blocking and never through a link that took its name since. While it is
// written in place, a whole copy of its previous content is kept in the program's own folder
// (InPlaceWriteJournal), so that a writer killed part-way leaves something whole that the next
// start puts back; where no copy can be kept, the write is refused (IOException).
//
// Use:
//     SafeFileSwapper swapper(path);
//     swapper.write(bytes);   // the whole new content
//     swapper.swap();         // puts it in place
// or simply SafeFileSwapper::replaceFile(path, bytes). Both throw IOException on failure, after
// which the target is unchanged and no temporary file is left behind.
//
// A caller may also write target() itself and then call swap(); swap() then syncs that file and
// copies the permissions before the rename. write() is the safer way, since it creates the file
// exclusively.
//
// Only a regular file is ever replaced: a target that is a FIFO, a device, a socket or a folder,
// or a link to one, is refused with an IOException that names the file and what it is, before
// anything is written. A link to a regular file stays a link; the file it names is replaced.
//
// A temporary file that write() creates is marked as this program's temporary of its target (an
// extended attribute, where the file system keeps them) and locked (flock) until it is renamed or
// removed. A writer that is killed leaves it behind unlocked; the next write of the same target
// removes such leftovers, and the program removes those of its own files at start-up.
class SafeFileSwapper
{
public:
    enum Method : qint64 {
        // A temporary sibling renamed over the target.
        MethodSwap = 1,
        // The target written in place (its folder cannot be written).
        MethodInPlace = 2,
    };

    // The points where writing can stop or fail; tests hook in here (stepHook).
    enum class Step {
        CreateTemporary,
        WriteChunk,
        CopyPermissions,
        SyncFile,
        CloseFile,
        Rename,
        SyncFolder,
        WriteInPlace,
        TruncateInPlace,
        // The last look at the target before the new content takes its place (expectTarget).
        CheckTarget,
    };

    // The target as the caller last saw it. A save must not replace another program's version
    // that the user was never asked about: with an expectation, the new content takes the
    // target's place only while the file there is still that one (the same file, size and
    // times, else the same content), or is gone. The file is looked at once more just before
    // the rename (and, where the exchange of two names is atomic, the file displaced by it
    // again) or just before the first byte is written in place. A file that changed throws an
    // IOException with the number TargetChanged; the other version then stays as it is.
    struct ExpectedTarget
    {
        // Whether a file was there; when none was, nothing may have taken the name since.
        bool exists = false;
        FileStatus status;
        // Whether any later write of the file would show in that status (it was taken after the
        // clock tick of the file's last change, FileSystem::statusShowsLaterWrites); where not,
        // or where only the times differ, sameContent decides.
        bool statusShowsWrites = false;
        // Whether the file at the path still holds the content that was seen; without it, any
        // difference in the status counts as a change.
        std::function<bool(const QString& path)> sameContent;
    };
    // The errno-like number of the IOException for a target that changed since it was seen.
    static constexpr int TargetChanged = 0x10100;
    // What a caller saw at a file now: its status, and whether a later write would show in it.
    static ExpectedTarget lookAt(const QString& file);
    // Whether the file is still what was seen, or is gone (and so holds nobody's version).
    static bool stillAsSeen(const ExpectedTarget& seen, const QString& file);

    // Chooses the method and the temporary name. Creates no file. A target that is a symbolic
    // link is followed, so that the file it names is replaced and the link stays.
    explicit SafeFileSwapper(const QString& targetFile);
    // Removes a temporary file that this swapper created and did not put in place.
    ~SafeFileSwapper();

    SafeFileSwapper(const SafeFileSwapper&) = delete;
    SafeFileSwapper& operator=(const SafeFileSwapper&) = delete;

    qint64 method() const { return mMethod; }
    // The file to be replaced.
    QString targetFile() const { return mTargetFile; }
    // The temporary sibling receiving the new content; empty for the in-place method.
    QString tempFile() const { return mTempFile; }
    // Where the new content is written: tempFile() when swapping, else targetFile().
    QString target() const { return mMethod == MethodSwap ? mTempFile : mTargetFile; }

    // The first of "base-tag.ext", "base-tag-2.ext", "base-tag-3.ext", ... that names nothing in
    // the target's folder (a dangling link counts as something). Creates no file.
    QString getTemporaryFile(const QString& tag) const;

    // From now on the target is replaced only while it is still what the caller saw.
    void expectTarget(ExpectedTarget expected);

    // Writes the whole new content to target(), synced to disk. Throws IOException.
    void write(const QByteArray& content);
    // Puts the written content in place of the target. Does nothing for the in-place method.
    // Throws IOException; the target then keeps its previous content.
    void swap();

    // After the content is in place: the status of the file written, as its own descriptor gave
    // it then (another program's file renamed over it since is not taken for it); none when the
    // swapper did not hold the file open.
    const std::optional<FileStatus>& writtenStatus() const { return mWrittenStatus; }

    // Construct, write and swap in one call; with an expectation, only over what was seen.
    // Answers writtenStatus().
    static std::optional<FileStatus> replaceFile(const QString& file, const QByteArray& content,
                                                 const ExpectedTarget* expected = nullptr);

    // Removes the temporary files that killed writers left beside target: the names of
    // getTemporaryFile("temp") that no live writer holds locked. Unless anyMarking is set, only
    // those marked as this program's temporaries of target are taken, so that a file of the user's
    // that happens to have such a name is never touched; anyMarking is for the program's own
    // folders, whose names nobody else uses. Answers how many were removed.
    static int removeStaleTemporaries(const QString& target, bool anyMarking = false);
    // Whether a file name has the form of a temporary of this class ("base-temp.ext",
    // "base-temp-2.ext", ...): such a file is never a document, whatever its extension.
    static bool isTemporaryName(const QString& fileName);

    // One character of the alphabet at a uniformly random position (empty for an empty alphabet).
    static QString randomChar(const QString& alphabet);
    // Ten random characters of a-z and 0-9.
    static QString randomName();

    // Test hooks. The step hook is called before each step and returns 0 to go on or an errno
    // value that the step then fails with; by default it is empty. The writable check decides
    // whether a folder can be written (permission bits do not stop root, so tests need another
    // way); by default it asks the system.
    using StepHook = std::function<int(Step)>;
    static ProcessHook<StepHook>& stepHook();
    using WritableCheck = std::function<bool(const QString& folder)>;
    static ProcessHook<WritableCheck>& folderWritableCheck();

    // The largest file the in-place method overwrites: its previous content is held in memory so
    // that a failed write can put it back.
    static constexpr qint64 MaxInPlaceSize = 512 * 1024 * 1024;

private:
    void writeTemporary(const QByteArray& content);
    void refuseUnlessRegularTarget() const;
    void writeInPlace(const QByteArray& content);
    void removeOwnTemporary();
    // The rename of a swap with an expectation; sets changed when the target was no longer what
    // was seen, and then nothing is replaced. 0 or the errno value of a failure.
    int renameOverSeen(bool& changed);
    // Whether the target's name still gives the open file.
    bool nameGivesFile(const PosixFile& file) const;
    // The last look before a write in place: the open file still has the name and is still what
    // was seen (one it created: still empty).
    bool stillTheFileToWrite(const PosixFile& file, bool created) const;
    // Gives the temporary file the permission bits of the file it replaces, where they changed.
    void takeModeOf(const FileStatus& file);
    // Makes the written temporary file durable: the target's permissions taken (when asked), its
    // content synced and the file closed. A failure, error (an earlier step's) included, removes
    // it and is thrown as what was being done.
    void finishTemporary(PosixFile& file, int error, bool takeTargetMode, const QString& doing);

    qint64 mMethod = MethodInPlace;
    QString mTargetFile;
    QString mTempFile;
    // Why the target cannot be replaced (it is no regular file), or empty.
    QString mRefusal;
    // Holds the temporary file's lock from its creation until it is renamed or removed.
    PosixFile mTempLock;
    std::optional<ExpectedTarget> mExpected;
    // A file the in-place method created, as it was then.
    std::optional<FileStatus> mCreatedStatus;
    std::optional<FileStatus> mWrittenStatus;
    bool mWritten = false;
    bool mSwapped = false;
    // The temporary file this swapper created, identified so that only it is ever removed.
    bool mOwnsTemp = false;
    FileStatus mTempIdentity;
};
