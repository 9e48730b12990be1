#pragma once

class TranscriptDocument;

// The backup store as the document sees it. The backup store installs itself here
// (DocumentEnvironment::setBackupHandler); without one, documents write and remove no backups.
class DocumentBackupHandler
{
public:
    virtual ~DocumentBackupHandler() = default;

    // Writes a new backup copy of the (dirty) document and forgets its previous one.
    virtual void backupDocument(TranscriptDocument& document) = 0;
    // Deletes the document's current backup copy, if it has one.
    virtual void removeBackup(const TranscriptDocument& document) = 0;
    // The document goes away without being closed: forget it but keep its backup, which may hold
    // the only copy of its unsaved work, so that a later document is never taken for it.
    virtual void forgetDocument(const TranscriptDocument& document) {}
};
