#pragma once

#include "core/FileUtilities.h"
#include "document/FileBackend.h"
#include "settings/DefaultDictionary.h"

#include <QString>

class TimeCode;

// The element store of one document file: text values under dotted keys, with a default for each
// known key and typed access. It reads a key=value document file, tells whether the file is a
// document at all, upgrades version-1.0 files, fills missing settings from the preferences and
// writes its elements back through safe file replacement. The document backend builds a fresh
// store for every open and every save.
//
// It announces "element.changed" (the key) and "document.dirty" (the flag) on the broadcaster,
// with itself as sender.
class VXDocument
{
public:
    using OptionalItem = FileUtilities::OptionalItem;

    // Defaults installed, settings filled from the preferences, clean.
    VXDocument();
    virtual ~VXDocument() = default;
    VXDocument(const VXDocument&) = delete;
    VXDocument& operator=(const VXDocument&) = delete;

    // Reads the file. False when it cannot be read (nothing shown) or is not a document (then,
    // unless quiet, the message "This does not appear to be an Verbexa file." is shown).
    bool open(const FileUtilities::Item& file, bool quiet);
    // Why the last open could not read the file, in words for the user; empty when it could.
    const QString& readProblem() const { return mReadProblem; }
    // After an open: why the file is only the first part of a document the program wrote (a copy
    // or a write that stopped early), in words for the user; empty when it shows no cut. Its
    // elements are still read, so that a piece of a backup can be listed; a document is never
    // opened from it.
    const QString& cutShort() const { return mCutShort; }
    // After an open: the bytes read (shared, not copied); empty when none were.
    const QByteArray& readBytes() const { return mReadBytes; }
    // After a successful save: the bytes written; else empty.
    const QByteArray& writtenBytes() const { return mWrittenBytes; }
    // After a successful save: the file written, as it was once in place (SafeFileSwapper).
    const std::optional<FileStatus>& writtenStatus() const { return mWrittenStatus; }
    // After a failed save: why the file could not be written, and the errno value of the failure
    // (0 when there was none); else empty and 0.
    const QString& writeError() const { return mWriteError; }
    int writeErrorNumber() const { return mWriteErrorNumber; }
    // Writes the stored elements to the file: saved, cancelled (no file and the dialog was
    // cancelled) or failed. Clean after a successful write only.
    FileBackend::SaveResult save();
    FileBackend::SaveResult saveAs();
    // The file that save() may replace, as its caller saw it; none: whatever is there. Not owned.
    void setExpectedTarget(const SafeFileSwapper::ExpectedTarget* expected) { mExpectedTarget = expected; }

    void setFile(const OptionalItem& file);
    OptionalItem getFile() const { return mFile; }

    // The stored value, else the default; an unknown key logs a warning ("doc") and gives "".
    QString getElement(const QString& key) const;
    // The stored value, else ""; no defaults, no warning.
    QString getElementSafe(const QString& key) const;
    bool getElementBoolean(const QString& key) const;
    qint64 getElementInteger(const QString& key) const;
    double getElementDouble(const QString& key) const;
    // Stores and announces the value unless the same text (letter case ignored) is stored.
    void setElement(const QString& key, const QString& value);
    void setElementBoolean(const QString& key, bool value);
    void setElementInteger(const QString& key, qint64 value);
    void setElementDouble(const QString& key, double value);
    bool missingElement(const QString& key) const;
    void deleteElement(const QString& key);
    // The stored keys (defaults excluded).
    QStringList storedKeys() const { return mElements.keys(); }

    QString getType() const;
    qint64 getFrameRate() const;
    // The media start time: the file's or URL's start when its embedded flag is exactly "0", the
    // stopwatch's start, else 0.
    TimeCode getStartTime() const;

    bool isDirty() const { return mDirty; }
    bool isLocked() const { return mLocked; }
    void setDirty(bool dirty, bool force);
    void docElementChanged(const QString& key, bool markDirty);

    // Whether the loaded elements are a document; an accepted one is upgraded in place.
    bool isOurDocument();

    // The text form of a saved file description built from the version-1.0 keys.
    QString convertFieldsToFileData() const;

protected:
    void assignDefaultElements();
    void assureMinimalDocument();
    void updateFileFormat();
    void updateToVersion1dot1();
    FileBackend::SaveResult saveToFile(const FileUtilities::Item& file);

private:
    bool loadElements(const QString& path, QString& problem);

    DefaultDictionary mElements;
    OptionalItem mFile;
    bool mDirty = false;
    bool mLocked = false;
    QString mReadProblem;
    QString mCutShort;
    QByteArray mReadBytes;
    QByteArray mWrittenBytes;
    std::optional<FileStatus> mWrittenStatus;
    QString mWriteError;
    int mWriteErrorNumber = 0;
    const SafeFileSwapper::ExpectedTarget* mExpectedTarget = nullptr;
};
