/*
 * Writes a transcript window's document to disk, on command and by timer, and tells the user when
 * that fails. save turns away a locked file or an outdated format with an offer of Save As, which
 * comes back as save(true) and passes both tests by. autoSave runs on the timer that
 * updateAutosave controls, and judges success by comparing the backup file before and after. Both
 * first call mContext.updateDocument, so that the document holds the window's current text.
 * checkFileStatus reports a change made on disk and refreshes the title.
 */
#include "window/DocumentSaver.h"

#include "controls/DialogUtilities.h"
#include "core/DialogResponder.h"
#include "core/Logger.h"
#include "document/BackupManager.h"
#include "document/TranscriptDocument.h"
#include "settings/AppPreferences.h"
#include "settings/InstalledPreferences.h"
#include "system/ProcessHook.h"
#include "window/TranscriptWindowContext.h"
#include "window/WindowServices.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Whether a failed autosave has been reported in this run: the warning comes once.
bool& autosaveFailureReported()
{
    // One flag for all savers, returned by reference so that autoSave can read and set it: a
    // failure reported for one window keeps the others quiet too.
    static bool reported = false;
    static ProcessStateReset forget([] { reported = false; });
    return reported;
}
const QString Category = QStringLiteral("window");
} // namespace

DocumentSaver::DocumentSaver(TranscriptWindowContext& context)
    : mContext(context), mDocument(context.document)
{
    mTimer.setSingleShot(false);
    // The saver is no QObject, so the timer also serves as the connection's context. As a member
    // it goes with the saver, and the connection with it, so the captured this is not used after
    // that.
    QObject::connect(&mTimer, &QTimer::timeout, &mTimer, [this] { autoSave(); });
}

void DocumentSaver::save(bool saveAs)
{
    mContext.updateDocument();
    const auto file = mDocument->file();
    const QString path = file ? FileUtilities::nativePath(*file) : QString();
    // Only a plain save to a known file is tested for a lock. Save As may pick another place, and
    // a document without a file has nothing to lock. An empty reason means that the save can go
    // on.
    const QString lockReason = !saveAs && file ? WindowServices::fileLockReason(path) : QString();
    if (!lockReason.isEmpty()) {
        // Which file, and why in the system's words, as every other failed save says: a disk
        // mounted read-only calls for another place, a read-only file perhaps for its owner.
        saveAsWarning(QStringLiteral("Could not save because \"") + file->fileName() +
                          QStringLiteral("\" is locked."),
                      QDir::toNativeSeparators(path) + QStringLiteral(" cannot be written: ") + lockReason +
                          QStringLiteral(". Use File > Save As... to save the document to another location."),
                      QStringLiteral("File is Locked"));
        return;
    }
    // Reached only when no lock was found, so a locked file in an outdated format gets the lock
    // message alone.
    if (!saveAs && mDocument->outdatedFormat()) {
        saveAsWarning(QStringLiteral("This document uses an outdated file format and cannot be saved."),
                      QStringLiteral("Use File > Save As... to save a copy of the document using the current "
                                     "file format."),
                      QStringLiteral("Outdated File Format"));
        return;
    }
    const FileBackend::SaveResult result = saveAs ? mDocument->saveAs() : mDocument->save();
    // Only SaveResultError is reported; every other result ends here without a message.
    if (result == FileBackend::SaveResultError)
        reportFailure();
}

void DocumentSaver::reportFailure() const
{
    const std::optional<FileBackend::WriteFailure>& failure = mDocument->backend().lastWriteFailure();
    // Without a recorded failure or a path there is nothing to name, so the general message has to
    // do.
    if (!failure || failure->path.isEmpty()) {
        DialogUtilities::dlgDisplayMessage(QStringLiteral("Could not save the transcript."), QString(),
                                           QStringLiteral("Could Not Save"));
        return;
    }
    QString reason = failure->reason;
    // Another sentence follows the reason, so it needs a full stop: "Access denied" gains one,
    // "Access denied." stays as it is.
    if (!reason.endsWith(u'.'))
        reason += u'.';
    // The whole path: a Save As may have gone to another folder than the one the title suggests.
    DialogUtilities::dlgDisplayMessage(
        QStringLiteral("Could not save the transcript to \"") + QFileInfo(failure->path).fileName() +
            QStringLiteral("\"."),
        QDir::toNativeSeparators(failure->path) + QStringLiteral(" could not be written: ") + reason +
            QStringLiteral(" Nothing was changed there; the text stays in this window."),
        QStringLiteral("Could Not Save"));
}

void DocumentSaver::saveAsWarning(const QString& message, const QString& explanation, const QString& title)
{
    DialogRequest request = DialogRequest::messageBox();
    request.icon = DialogRequest::Icon::Note;
    request.parent = mContext.dialogParent;
    request.title = title;
    request.message = message;
    request.explanation = explanation;
    request.action = {QStringLiteral("Got It"), true};
    request.alternate = {QStringLiteral("Save As..."), true};
    request.cancel = {QString(), false};
    // The other button merely closes the message. This cannot go round in circles: both warnings
    // in save need saveAs to be false, and the call here passes true.
    if (DialogUtilities::responder()->respond(request).button == DialogAnswer::Button::Alternate)
        save(true);
}

void DocumentSaver::autoSave()
{
    if (!mDocument || !InstalledPreferences::get().autosaveEnabled())
        return;
    // Has to come before isDirty() is asked, since text typed in the window may not have reached
    // the document yet.
    mContext.updateDocument();
    const std::shared_ptr<BackupManager> backups = BackupManager::installed();
    const bool wanted = mDocument->isDirty() && backups;
    // Has to be read before saveBackup, which may replace it. When no backup is wanted, saveBackup
    // is still called but its outcome is not judged.
    const auto before = wanted ? backups->backupFileOf(*mDocument) : std::nullopt;
    mDocument->saveBackup();
    if (!wanted)
        return;
    const auto after = backups->backupFileOf(*mDocument);
    // saveBackup's outcome is read from the files. None before and A after, or A before and B
    // after, count as written; A both times, or none after, counts as failed. This relies on each
    // new backup getting a file of its own.
    const bool written = after.has_value() && (!before.has_value() || !FileUtilities::equals(*after, before));
    if (written || autosaveFailureReported())
        return;
    // Without backups a crash loses the unsaved work: say so, once in a run, rather than never.
    autosaveFailureReported() = true;
    // The flag is already set here, so a timer tick that arrives while the message is up cannot
    // bring a second one.
    Logger::warning(Category, QStringLiteral("Autosave could not write a backup of ") + mDocument->title());
    DialogUtilities::dlgDisplayMessage(
        QStringLiteral("Verbexa could not write a backup copy of \"") + mDocument->title() +
            QStringLiteral("\"."),
        QStringLiteral(
            "Until a backup can be written, unsaved changes are lost if the program ends unexpectedly. "
            "Save the document to keep your work. This message is shown once per session."),
        QStringLiteral("Could Not Write Backup"));
}

void DocumentSaver::checkFileStatus()
{
    if (mDocument->fileIsModified()) {
        // Told once for each change; a save still asks before it replaces the other version.
        const auto file = mDocument->file();
        const QString explanation =
            file ? QStringLiteral("\"") + file->fileName() + QStringLiteral("\" (") +
                       FileUtilities::nativePath(*file) +
                       QStringLiteral(") was changed by another program. File > Save asks before it replaces "
                                      "that version with the text in this window; File > Save As... keeps "
                                      "both.")
                 : QString();
        DialogUtilities::dlgDisplayMessage(QStringLiteral("File has changed on disk..."), explanation,
                                           QString());
    }
    // Done whether or not the file has changed, so the title is refreshed at every look.
    mContext.updateTitle();
}

void DocumentSaver::updateAutosave()
{
    // The constructor leaves the timer stopped, so no timed autosave happens until this has been
    // called once.
    const AppPreferences& preferences = InstalledPreferences::get();
    if (preferences.autosaveEnabled()) {
        // Set again only when it changed, so that preference changes do not postpone the
        // autosave for ever.
        const int interval = preferences.autosaveTimerInterval();
        // The test for an inactive timer is needed because a stopped timer keeps its interval:
        // after stopAutosave an unchanged period would otherwise never start it again.
        if (!mTimer.isActive() || mTimer.interval() != interval)
            mTimer.start(interval);
    } else {
        mTimer.stop();
    }
}
