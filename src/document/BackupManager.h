#pragma once

#include "core/FileUtilities.h"
#include "core/InPlaceWriteJournal.h"
#include "document/DocumentBackupHandler.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <map>
#include <memory>

class TranscriptDocument;

// The backup store: for every open document with unsaved changes, one complete copy in the
// document file format, in the "Backups" folder of the settings folder. Autosave writes it
// (TranscriptDocument::saveBackup), a successful save or save-as and the closing of the document
// delete it, so a backup outlives its document only when a run ends without closing it. Backups
// older than the start of this run are offered for recovery by the backups window.
//
// A backup file is named by the tick counter (sixtieths of a second since the computer started)
// with the extension "verdoc", and holds the extra key "backup.name" with the document's title.
//
// Failures never reach the caller: a missing backup folder, no free name or a failed write are
// logged in the category "backup", nothing is recorded, and the document's previous backup (if
// any) stays in force. Main thread only.
class BackupManager : public DocumentBackupHandler
{
public:
    using Item = FileUtilities::Item;
    using OptionalItem = FileUtilities::OptionalItem;
    using TickSource = std::function<qint64()>;
    // Open documents (by identity; never dereferenced) to the file of their current backup.
    using DocumentMap = std::map<const TranscriptDocument*, Item>;

    static inline const QString Category = QStringLiteral("backup");
    static inline const QString BackupExtension = QStringLiteral("verdoc");
    static constexpr int MaxNameTries = 1000;

    // Backups modified before startupTime belong to an earlier run.
    explicit BackupManager(const QDateTime& startupTime = QDateTime::currentDateTime());
    ~BackupManager() override = default;
    BackupManager(const BackupManager&) = delete;
    BackupManager& operator=(const BackupManager&) = delete;

    // Makes a store the one documents use (DocumentEnvironment) and returns it; both are
    // process-wide hooks, reset after every test.
    static std::shared_ptr<BackupManager> install(const QDateTime& startupTime);
    // The installed store, or none (also when the documents' backup handler was replaced since).
    static std::shared_ptr<BackupManager> installed();

    // Writes a new backup of the document and records it, deleting the previous one. The
    // document's dirty state is left as it is.
    void backupDocument(TranscriptDocument& document) override;
    // Deletes the document's recorded backup (when it still exists) and forgets the document.
    void removeBackup(const TranscriptDocument& document) override;

    // Forgets the document without deleting its backup: for a document that goes away without
    // being closed, whose backup may hold the only copy of its unsaved work. Its identity can then
    // be reused by a new document without the new one's first backup deleting the old file.
    void forgetDocument(const TranscriptDocument& document) override;

    // A file in the backup folder whose name is free: the tick count, else the next higher
    // counts, 1000 tries at most. None (logged) when there is no folder or no free name.
    OptionalItem getUniqueBackupFile(const QString& extension) const;
    // Records file as the document's backup; a different previous backup file is deleted.
    void assignBackupToDocument(const Item& file, const TranscriptDocument& document);
    const DocumentMap& getDocumentMap() const { return mDocumentMap; }
    // The document's recorded backup, or none.
    OptionalItem backupFileOf(const TranscriptDocument& document) const;

    // The document files in the backup folder (of any run), in name order; empty without a
    // folder. Other files and folders are never listed, nor the temporary files that backups are
    // written through, whose names end in "-temp.verdoc", "-temp-2.verdoc" and so on.
    static QList<Item> getBackupFiles();
    // Start-up: removes the temporary files that backup writers left when they were killed (no
    // live writer holds them), so that a torn piece of a backup never lies in the folder.
    static int removeStaleTemporaries();
    // Whether a backup ends as every document file ends, with a complete line: a backup cut short
    // (a piece of a write) ends inside a line, even where what is left reads as a document.
    static bool readsWhole(const Item& file);
    // Whether a file's extension marks a document file ("vdc", "verdoc", "verbexa3").
    static bool isDocumentFile(const Item& file);

    // Start-up: the content of a document whose save in place was cut off, as the journal of that
    // write kept it (InPlaceWriteJournal::newContentKeeper), becomes a backup of its own: named
    // after the document ("backup.name") and dated when it was saved, so that the backups window
    // offers it for recovery as the work of an earlier run. Content of any other file is not
    // wanted.
    static InPlaceWriteJournal::Offer offerInterruptedSave(const QString& target, const QByteArray& content,
                                                           const QDateTime& savedAt);

    // True for a backup left by an earlier run: modified strictly before the start time.
    bool isTrueBackup(const Item& file) const;
    // The title the backup was written under ("backup.name"), else the file's name. Reading is
    // quiet: a damaged backup shows nothing, it is logged and named by its file name.
    static QString getBackupTitle(const Item& file);

    QDateTime startupTime() const { return mStartupTime; }
    void setStartupTime(const QDateTime& time) { mStartupTime = time; }

    // The tick counter the names come from; an empty clock means the system's.
    void setTickClock(TickSource clock) { mTickClock = std::move(clock); }
    qint64 ticks() const;
    // The tick clock's reading in sixtieths of a second (TickClock).
    static qint64 systemTicks();

private:
    QDateTime mStartupTime;
    TickSource mTickClock;
    DocumentMap mDocumentMap;
};
