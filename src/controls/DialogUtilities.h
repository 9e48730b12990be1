#pragma once

#include "controls/DialogWindows.h"
#include "core/DialogResponder.h"
#include "core/FileUtilities.h"
#include "core/NilObjectException.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

// The program's standard dialogs: the notice box, the confirmation prompts, the file dialogs
// with their remembered folders, and the launchers through which every modal window of the
// other parts of the program is opened.
//
// Messages and file dialogs are built as DialogRequests and answered by the installed
// DialogResponder (the one that shows real dialogs unless a test installed a scripted one), so
// every question the program puts can be scripted and read back. All functions run on the main
// thread and return after the dialog has closed.
namespace DialogUtilities {

// The answers of the save-changes prompt.
enum SaveChangesChoice : qint64 { SaveChangesCancel = 0, SaveChangesSave = 1, SaveChangesDontSave = 2 };

// The responder the dialogs use: the installed one, else the one that shows real dialogs.
std::shared_ptr<DialogResponder> responder();
// Installs the real-dialog responder globally, so code below the user interface (the core's
// alerts, the document dialogs) asks through it.
void installStandardResponder();

// ---- messages and prompts ----

// The notice box: note icon, OK only, application-modal. The title comes last.
void dlgDisplayMessage(const QString& message, const QString& explanation, const QString& title);

// "Are You Sure?" with the given action caption and Cancel; true for the action.
bool dlgConfirmAction(const QString& actionCaption, const QString& message, const QString& explanation);

// "Replace This File?": the default button is "Cancel"; true only for "Replace".
bool dlgConfirmOverwrite(const FileUtilities::Item& file);
// A missing file raises NilObjectException before anything is shown.
bool dlgConfirmOverwrite(const FileUtilities::OptionalItem& file);

// "There Are Unsaved Changes" as a sheet of parent: 1 Save, 2 Don't Save, 0 Cancel. Only the
// "Don't Save" button itself answers 2; any other ending (Cancel, Escape, the dialog closed some
// other way) answers 0, so unsaved work is never thrown away by accident.
qint64 dlgSaveChanges(const QString& documentTitle, QWidget* parent);
// The document's title names it; a missing document raises NilObjectException before anything
// is shown. Works with any document type that has title().
template <class Document>
requires requires(const Document& d)
{
    QString(d.title());
}
qint64 dlgSaveChanges(const Document* document, QWidget* parent)
{
    if (document == nullptr)
        throw NilObjectException(QStringLiteral("dlgSaveChanges: no document"));
    return dlgSaveChanges(document->title(), parent);
}

// The trigger already belongs to another shortcut: true for "Reassign".
bool dlgOverrideConflictingShortcut(const QString& shortcutName, const QString& triggerName);

// The media reports another frame rate than the transcript: true for "Use Media Rate".
bool dlgSwitchToMediaFrameRate(QWidget* parent, qint64 transcriptRate, qint64 mediaRate);

// True while the front window is an application-modal dialog (not a sheet, not a document or
// floating window).
bool isDialogFrontmost();

// ---- file dialogs ----

// The folders last used in this run, per kind of file. Never stored on disk; a cancelled dialog
// leaves them as they were.
inline FileUtilities::OptionalItem mLastOpenedDocFile;
inline FileUtilities::OptionalItem mLastOpenedMediaFile;
inline FileUtilities::OptionalItem mLastSavedDocFile;
inline FileUtilities::OptionalItem mLastSavedFrameFile;
// Forgets all four (tests).
void resetRememberedFiles();

// The open-document dialog; any-file lists every file.
FileUtilities::OptionalItem dlgSelectDocFile(bool anyFile);
// The media-file dialog, starting in the folder of the last media file, else of referenceFile,
// else of the last opened document.
FileUtilities::OptionalItem dlgSelectMediaFile(const FileUtilities::OptionalItem& referenceFile,
                                               bool mediaOnly);
// The save dialog; asks again while the chosen file cannot be written.
FileUtilities::OptionalItem dlgSaveDocumentAs(const FileUtilities::OptionalItem& currentFile,
                                              const QString& suggestedName);

// Answers a save-document request put by code below the user interface
// (DialogRequest::documentFile) as dlgSaveDocumentAs does: its folder, else the last one, asking
// again while the file cannot be written.
DialogAnswer answerDocumentSave(const DialogRequest& request);

// A file can be written when it exists as a writeable file, or when it does not exist yet and its
// folder exists and is writeable.
bool isWriteable(const FileUtilities::Item& file);

// ---- launchers of the other parts' modal windows ----

// Null player: beeps and returns false without opening a window.
bool dlgDisplayTracks(MediaPlayer* player);
void dlgEditShortcuts(VX_Shortcut* shortcut);
void dlgEditSnippets(VX_Shortcut* snippet);
void dlgExport(TranscriptDocument* document, const TimeCode& endTime, const QString& formatID);
void dlgExportAdvancedEncoding(BaseTextFormat* format);
std::shared_ptr<InputCombo> dlgGetShortcutDefinition(std::shared_ptr<InputCombo> trigger,
                                                     VX_Shortcut* shortcut);
void dlgImportWizard(TranscriptImporter* importer, const QString& formatID);
void dlgSearchOptions(TranscriptField* field);
std::shared_ptr<DialogResult> dlgSetTranscriptWidth(QWidget* parent, qint64 width);
void dlgSetupFootPedal();
void dlgWordCount(const QString& selectedText, const QString& wholeText);

// The application's search options after making field the one they act on; installed by the
// application at start-up for dlgSearchOptions.
using SearchOptionsSource = std::function<SearchOptions*(TranscriptField* field)>;
void setSearchOptionsSource(SearchOptionsSource source);

// The beep of dlgDisplayTracks without a player (replaceable for tests).
void setBeep(std::function<void()> beep);

} // namespace DialogUtilities
