#pragma once

#include "core/FileUtilities.h"
#include "core/SafeFileSwapper.h"
#include "system/FileStatus.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <future>
#include <optional>

class TranscriptDocument;

// Binds a document to its file and to one file format. This class does what every format shares:
// the checks before reading, the Save and Save As flow with its dialog and result codes, the
// logging of failed writes, the recent-files entry and the message about a new file. A subclass
// gives the extension and the two format steps.
//
// A save either writes the whole document or reports SaveResultError with a log line ("Error saving <title>:
// <reason>", category "file"): it never throws for a failed write, and a failed write never marks
// the document clean. Save As adopts the chosen file only once the document was written there.
class FileBackend
{
public:
    using Item = FileUtilities::Item;
    using OptionalItem = FileUtilities::OptionalItem;

    // What a save did. The numbers are the ones callers have always been given.
    enum class SaveResult : qint64 {
        Saved = 1,
        Cancelled = 2,
        Error = 3,
    };
    static constexpr SaveResult SaveResultSaved = SaveResult::Saved;
    static constexpr SaveResult SaveResultCancelled = SaveResult::Cancelled;
    static constexpr SaveResult SaveResultError = SaveResult::Error;

    explicit FileBackend(const OptionalItem& file);
    virtual ~FileBackend() = default;
    FileBackend(const FileBackend&) = delete;
    FileBackend& operator=(const FileBackend&) = delete;

    // The format's extension without the point; empty for this base class.
    virtual QString getExtension() const;
    // The file's display name (its name with extension); empty without a file.
    virtual QString getTitle() const;

    // Reads the file into the document. Throws ZanException: "Undefined file", "File <path> does
    // not exist", "IO Error: <reason>", or the format's own message.
    virtual void open(TranscriptDocument& document);
    // Writes the document to the file (Save As when there is none).
    virtual SaveResult save(TranscriptDocument& document);
    // Asks for a file, then writes there.
    virtual SaveResult saveAs(TranscriptDocument& document);
    // Broadcasts "transcript.change" with "virtual.file", the document as sender.
    virtual void sendFileChangeEvent(TranscriptDocument& document);

    OptionalItem file() const { return mFile; }
    void setFile(const OptionalItem& file) { mFile = file; }
    // A backend that writes a backup copy: the document's dirty state is left alone.
    bool isBackup() const { return mBackup; }
    void setBackup(bool backup) { mBackup = backup; }

    // Why the last write of this backend wrote nothing: the file it was to write and the reason
    // in words, the system's own where it gave one. None after a write that succeeded.
    struct WriteFailure
    {
        QString path;
        QString reason;
    };
    const std::optional<WriteFailure>& lastWriteFailure() const { return mWriteFailure; }

    // True once for each change of the file on disk since this backend last read or wrote it
    // and since it last told of a change, here or in the question of a save. Telling does not make
    // the other program's version this backend's: a save still asks before it replaces it.
    bool fileIsModified();
    // What a save compares the file on disk with: a digest of its bytes.
    static QByteArray contentDigest(const QByteArray& bytes);

    // Whether the file on disk is no longer what this backend last read or wrote: its size
    // differs, or its content. A file that is gone is not. Save asks before it replaces such a
    // file, each time, until it writes there or goes to another file. The content is read only
    // when the file's status (the same file, size and times to the nanosecond) does not already
    // show it unchanged.
    bool fileChangedSinceReadOrWritten() const;

protected:
    virtual void openVersion(TranscriptDocument& document);
    virtual void saveVersion(TranscriptDocument& document);

    // For saveVersion: what the file must still be for the new content to replace it (the
    // version this backend last read or wrote, or the one the user agreed to replace), to be
    // given to the SafeFileSwapper that writes it; none for a backup. A file that changed makes
    // the writer throw an IOException numbered SafeFileSwapper::TargetChanged.
    const SafeFileSwapper::ExpectedTarget* expectedTarget() const { return mExpectedTarget; }

    // While Save As writes to a new file: the document's file before it, else none. Media found
    // relative to the old place can then be recorded relative to the new one.
    const OptionalItem& previousFile() const { return mPreviousFile; }
    // For openVersion and saveVersion: the bytes read from or written to the file, so that they
    // are not read again to be remembered. Their contentDigest is made on a worker thread, which
    // only a save that must compare the file on disk waits for.
    void setKnownContent(const QByteArray& bytes);
    // For saveVersion: the file written, as it was once in place (SafeFileSwapper::writtenStatus):
    // what the file is known as from then on, rather than whatever has the name a moment later.
    void setWrittenStatus(const std::optional<FileStatus>& status) { mWrittenStatus = status; }

private:
    // The write itself, without asking about the file on disk: only over the expected version of
    // the file, when one is given; changedMeanwhile tells when the file was another then, and
    // nothing was written over it.
    SaveResult write(TranscriptDocument& document, const SafeFileSwapper::ExpectedTarget* expected,
                     bool* changedMeanwhile);
    // Writes the document to mFile, asking before it replaces a version that another program
    // wrote: first, when askFirst is set, one written since this backend last read or wrote the
    // file; then one written while it saves, or while the question is up. None when the user chose
    // to save elsewhere (Save As) instead.
    std::optional<SaveResult> writeAsking(TranscriptDocument& document, bool askFirst);
    // Lets the file seen be told by its content too: by knownDigest where its content is known,
    // else by its content read now (with readNow always, else only where the status alone could
    // not show a later write).
    static void attachContent(SafeFileSwapper::ExpectedTarget& seen, const QString& path,
                              std::shared_future<QByteArray> knownDigest, bool readNow);
    // Whether the file seen is no longer what this backend last read or wrote.
    bool changedSinceKnown(const QString& path, const SafeFileSwapper::ExpectedTarget& seen) const;
    // readFrom: the status taken before the file was read, which the remembered one must match.
    void rememberFileState(const FileStatus* readFrom = nullptr, bool readFromShowsWrites = false);
    // The file's state as the user now knows it: fileIsModified tells of it no more.
    void rememberToldState();
    static std::optional<QByteArray> contentDigest(const QString& path);

    OptionalItem mFile;
    OptionalItem mPreviousFile;
    bool mBackup = false;
    QDateTime mKnownModified;
    qint64 mKnownSize = -1;
    std::shared_future<QByteArray> mKnownDigest;
    // The file's status as last read or written, and whether any later write would change it
    // (else the content must be compared).
    FileStatus mKnownStatus;
    bool mKnownStatusShowsWrites = false;
    std::optional<std::shared_future<QByteArray>> mReadDigest;
    std::optional<WriteFailure> mWriteFailure;
    const SafeFileSwapper::ExpectedTarget* mExpectedTarget = nullptr;
    std::optional<FileStatus> mWrittenStatus;
    QDateTime mToldModified;
    qint64 mToldSize = -1;
};
