#pragma once

#include <QString>
#include <QTimer>

class DocumentSaverHost;
class TranscriptDocument;

// Saves the document of a transcript window: Save and Save As, with the warnings that send a
// locked file or an outdated format to Save As; the autosave into the backups at the period the
// preferences give; and the look at the file on disk when the window comes to the front.
class DocumentSaver
{
public:
    // The document and the host belong to the window and outlive the saver.
    DocumentSaver(TranscriptDocument* document, DocumentSaverHost& host);

    void save(bool saveAs);
    void saveAsWarning(const QString& message, const QString& explanation, const QString& title);
    void autoSave();
    void checkFileStatus();
    // Starts, keeps or stops the autosave as the preferences now say.
    void updateAutosave();
    void stopAutosave() { mTimer.stop(); }
    const QTimer& timer() const { return mTimer; }

private:
    // Tells the user that the document could not be written, naming the file and the reason.
    void reportFailure() const;

    TranscriptDocument* mDocument;
    DocumentSaverHost& mHost;
    QTimer mTimer;
};
