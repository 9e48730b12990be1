#pragma once

#include <QString>
#include <QTimer>

class TranscriptDocument;
struct TranscriptWindowContext;

// Saves the document of a transcript window: Save and Save As, with the warnings that send a
// locked file or an outdated format to Save As; the autosave into the backups at the period the
// preferences give; and the look at the file on disk when the window comes to the front.
class DocumentSaver
{
public:
    // The context belongs to the window and outlives the saver; the saver uses its document, its
    // dialog parent, and the window's steps that put the text into the document and update the
    // title.
    explicit DocumentSaver(TranscriptWindowContext& context);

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

    TranscriptWindowContext& mContext;
    TranscriptDocument* mDocument;
    QTimer mTimer;
};
