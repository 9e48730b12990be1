#pragma once

#include "core/FileUtilities.h"
#include "document/DocumentDataFormat.h"
#include "document/FileBackend.h"
#include "document/MediaReference.h"
#include "settings/TypedDictionary.h"
#include "transcript/TranscriptContent.h"

#include <QRectF>
#include <QString>

#include <map>
#include <memory>
#include <optional>

class TimeCode;

// One open transcript document: its transcript text, media reference and per-document settings,
// kept as typed values in the dictionary it derives from, plus what the document file never
// holds (dirty flag, file backend, export formats, export file).
//
// A setting the document does not hold falls back, key by key, to the application preferences
// at every read, until a value is stored for it.
//
// Messages on the global broadcaster, with the document as sender and one parameter:
//   "transcript.change"        the key that changed ("virtual.file" after a Save As)
//   "transcript.dirty"         the dirty flag after a change (or when forced)
//   "transcript.media.change"  whether the new media reference needs loading anew
//
// Threads: main thread only; a worker never reads a live document or the preferences. The
// colouring parse and the word count are handed, on the main thread, copies of what they read:
// the text, and the values of timecodeFPS() and timecodeAllowUnbracketed() set into the worker's
// own parser. clone() gives the document's own keys only, without the preferences it falls back to.
class TranscriptDocument : public TypedDictionary
{
public:
    using OptionalItem = FileUtilities::OptionalItem;

    static inline const QString KeyTranscript = QStringLiteral("transcript");
    static inline const QString KeyMedia = QStringLiteral("media");
    static inline const QString KeyTimecodeFPS = QStringLiteral("timecode.fps");
    static inline const QString KeyTimecodeFormat = QStringLiteral("timecode.format");
    static inline const QString KeyTimecodeIncludeSource = QStringLiteral("timecode.include.source");
    static inline const QString KeyTimecodeOmitFrames = QStringLiteral("timecode.omit.frames");
    static inline const QString KeyTimecodeAllowUnbracketed = QStringLiteral("timecode.allow.unbracketed");
    static inline const QString KeyTranscriptFont = QStringLiteral("transcript.font");
    static inline const QString KeyTranscriptFontSize = QStringLiteral("transcript.font.size");
    static inline const QString KeyPrintMargins = QStringLiteral("print.margins");
    static inline const QString KeyPrintUnits = QStringLiteral("print.units");
    static inline const QString KeyAlreadyWarnedFPSConflict = QStringLiteral("already.warned.fps.conflict");
    static inline const QString KeyBackupName = QStringLiteral("backup.name");

    static inline const QString VirtualFileKey = QStringLiteral("virtual.file");

    // Empty, clean, with a version-2 backend that has no file yet.
    TranscriptDocument();
    ~TranscriptDocument() override;
    TranscriptDocument(const TranscriptDocument&) = delete;
    TranscriptDocument& operator=(const TranscriptDocument&) = delete;

    // Opens a document file, choosing the backend by extension ("verdoc", "verbexa3"; letter
    // case ignored). Throws TypeError("unknown file type") for any other extension. A file that
    // cannot be read is shown to the user ("Error Opening File", naming the file and the reason)
    // and gives none.
    static std::unique_ptr<TranscriptDocument> openFile(const FileUtilities::Item& file);
    // The extensions openFile reads, without the point, the one a save writes first: what the
    // open dialog offers.
    static QStringList openedExtensions();

    // Saved, cancelled or failed (logged). A successful save removes the backup copy.
    FileBackend::SaveResult save();
    FileBackend::SaveResult saveAs();
    // Writes a backup copy when the document is dirty; the dirty state stays as it is.
    void saveBackup();
    // Removes the backup copy; does not save.
    void close();

    bool isDirty() const { return mDirty; }
    void setDirty(bool dirty, bool force);
    // True once for each change of the document's file on disk since it was last read or written
    // (FileBackend::fileIsModified); a save still asks before it replaces such a file.
    bool fileIsModified();

    // Timecode texts with the document's settings; empty for none.
    QString formatRawTimeCode(const TimeCode* timeCode) const;
    QString formatTimeCode(const TimeCode* timeCode) const;

    // The stored format object of the id itself, else a fresh one that is not stored (none for
    // an id no format has, or before the formats are installed).
    std::shared_ptr<DocumentDataFormat> getDataFormat(const QString& id) const;
    // Stores a clone under the format's id.
    void setDataFormat(const DocumentDataFormat& format);

    void sendChangeEvent(const QString& key);
    void sendDirtyEvent(bool dirty);

    // The four margins as one rectangle and back.
    static QRectF newPrintMargins(double top, double left, double bottom, double right);
    static void oldPrintMargins(const QRectF& margins, double& top, double& left, double& bottom,
                                double& right);

    // ---- properties ----
    TranscriptContent transcript() const;
    void setTranscript(const TranscriptContent& content);
    // A new reference each time, built for the document's file.
    MediaReference media() const;
    // Stores the reference; the frame-rate check of alreadyWarnedFPSConflict runs again when the
    // media must be loaded anew.
    void setMedia(const MediaReference& reference);
    // The user chose the media (Define Media, a dropped or opened media file): stored as
    // setMedia stores it, and the frame-rate check runs again for it whatever changed, also for
    // the same file chosen again.
    void chooseMedia(const MediaReference& reference);
    qint64 timecodeFPS() const;
    void setTimecodeFPS(qint64 rate);
    QString timecodeFormat() const;
    void setTimecodeFormat(const QString& format);
    bool timecodeIncludeSource() const;
    void setTimecodeIncludeSource(bool value);
    bool timecodeOmitFrames() const;
    void setTimecodeOmitFrames(bool value);
    bool timecodeAllowUnbracketed() const;
    void setTimecodeAllowUnbracketed(bool value);
    QString transcriptFont() const;
    void setTranscriptFont(const QString& font);
    qint64 transcriptFontSize() const;
    void setTranscriptFontSize(qint64 size);
    QRectF printMargins() const;
    void setPrintMargins(const QRectF& margins);
    qint64 printUnits() const;
    void setPrintUnits(qint64 unit);
    bool alreadyWarnedFPSConflict() const;
    void setAlreadyWarnedFPSConflict(bool value);
    // The stored backup name, else the title.
    QString backupName() const;
    // Stored by the reader of backup files only.
    void setBackupName(const QString& name);

    // The backend's file; none for a document never saved.
    OptionalItem file() const;
    // The file's display name, else "untitled" / "untitled N".
    QString title() const;
    // The remembered export file, else the document's name with "xml" beside it, else
    // title + ".xml" on the desktop.
    FileUtilities::Item exportFile() const;
    void setExportFile(const FileUtilities::Item& file);

    FileBackend& backend() const { return *mBackend; }
    void setBackend(std::unique_ptr<FileBackend> backend);

    qint64 untitledIndex() const { return mUntitledIndex; }
    void setUntitledIndex(qint64 index) { mUntitledIndex = index; }

    // Set when the file was read from a format that cannot be written back; every open and save
    // clears it.
    bool outdatedFormat() const { return mOutdatedFormat; }
    void setOutdatedFormat(bool value) { mOutdatedFormat = value; }

protected:
    // Every stored change marks the document dirty, then announces the key.
    void keyChanged(const QString& key) override;

private:
    std::unique_ptr<FileBackend> mBackend;
    std::map<QString, std::shared_ptr<DocumentDataFormat>> mDataFormats;
    bool mDirty = false;
    OptionalItem mExportFile;
    qint64 mUntitledIndex = 0;
    bool mOutdatedFormat = false;
    // The transcript as last set, which transcript() answers for as long as the stored value is
    // still the one made from it: its JSON form is made only when the dictionary itself is read.
    std::optional<TranscriptContent> mTranscript;
};
