/*
 * Puts questions to the user and hands the answers back as plain values. Message and file
 * questions are built as a DialogRequest and go to whatever responder() returns; the larger
 * windows come from a registered DialogFactory, are filled in, run modally, read and then closed.
 * A window may vanish with its parent while it runs, so it is touched afterwards only when
 * runModal returned true. The files chosen last are remembered between calls and decide the folder
 * in which the next file dialog starts.
 */
#include "controls/DialogUtilities.h"

#include "controls/DialogResult.h"
#include "controls/FileDialogFilters.h"
#include "controls/ModalRun.h"
#include "controls/StandardDialogResponder.h"
#include "core/Logger.h"
#include "system/ProcessHook.h"
#include "timecode/TimeCode.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QWidget>

namespace {

using Button = DialogAnswer::Button;

const QString kCategory = QStringLiteral("dialogs");

// The first occurrence of placeholder in text replaced by value; the value is not scanned again.
QString replaceFirst(const QString& text, const QString& placeholder, const QString& value)
{
    QString result = text;
    const qsizetype at = result.indexOf(placeholder);
    if (at >= 0)
        result.replace(at, placeholder.size(), value);
    return result;
}

// The responder is looked up for each question, so a newly installed one takes effect at the next
// question. The temporary shared pointer keeps the current one alive until respond() returns, even
// if another is installed meanwhile.
DialogAnswer askMessage(const DialogRequest& request)
{
    return DialogUtilities::responder()->respond(request);
}

std::optional<QString> askFile(const DialogRequest& request)
{
    const DialogAnswer answer = DialogUtilities::responder()->respond(request);
    // An empty name counts as no choice, so callers never build a file from an empty path.
    if (!answer.file || answer.file->isEmpty())
        return std::nullopt;
    return answer.file;
}

QString folderOf(const FileUtilities::OptionalItem& file)
{
    if (!file)
        return QString();
    return file->absolutePath();
}

ProcessHook<DialogUtilities::SearchOptionsSource>& searchOptionsSource()
{
    // Created on first use, so a source can be installed at any point of start-up, whatever the
    // order in which other globals are initialised.
    static ProcessHook<DialogUtilities::SearchOptionsSource> hook;
    return hook;
}

ProcessHook<std::function<void()>>& beepFunction()
{
    // Starts out with the desktop's beep, so callers can call the function without checking that
    // one was installed.
    static ProcessHook<std::function<void()>> hook([] { QApplication::beep(); });
    return hook;
}

// A fresh window from its registered factory; null (and logged) when no window class is
// registered, in which case the launcher answers as if the window had been cancelled.
template <class Window> std::unique_ptr<Window> makeWindow(const char* what, QWidget* parent = nullptr)
{
    // Held as a copy, so the function that was checked is also the one called.
    const typename DialogFactory<Window>::Make make = DialogFactory<Window>::make.get();
    if (!make) {
        Logger::error(kCategory, QStringLiteral("No window is registered for ") + QString::fromLatin1(what));
        return nullptr;
    }
    return make(parent);
}

// Shows the window modally (a sheet of parent when one is given) until it hides itself. False when
// the window was destroyed with its parent while it ran: the pointer is then empty, and the caller
// answers as if the window had been cancelled. Otherwise the caller closes it, and its unique_ptr
// destroys it, so no window is left behind.
template <class Window> bool runModal(std::unique_ptr<Window>& window, QWidget* sheetParent = nullptr)
{
    // Qt applies the modality when the window is shown, so it must be set before the run. With a
    // sheet parent only that window's chain is blocked, otherwise the whole application.
    window->setWindowModality(sheetParent != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    // Only the presence of a result counts. Its value is dropped, and callers read what they need
    // from the window itself.
    return ModalRun::execSurvivingParent(window).has_value();
}

void closeWindow(QDialog& window)
{
    // Runs the window's close handling while the object still exists. Anything the caller wants
    // from the window is read before this.
    window.close();
}

} // namespace

namespace DialogUtilities {

std::shared_ptr<DialogResponder> responder()
{
    // An installed responder wins. Otherwise a single standard one is made at first need and kept
    // for later calls.
    if (auto installed = DialogResponder::installed())
        return installed;
    static auto standard = std::make_shared<StandardDialogResponder>();
    return standard;
}

void installStandardResponder()
{
    DialogResponder::install(std::make_shared<StandardDialogResponder>());
}

void dlgDisplayMessage(const QString& message, const QString& explanation, const QString& title)
{
    DialogRequest request;
    request.title = title;
    request.message = message;
    request.explanation = explanation;
    request.icon = DialogRequest::Icon::Note;
    askMessage(request);
}

bool dlgConfirmAction(const QString& actionCaption, const QString& message, const QString& explanation)
{
    DialogRequest request;
    request.icon = DialogRequest::Icon::Caution;
    request.title = QStringLiteral("Are You Sure?");
    request.action = {actionCaption, true};
    request.cancel = {QStringLiteral("Cancel"), true};
    request.message = message;
    request.explanation = explanation;
    // Only the action button means yes; a cancelled or closed question gives false.
    return askMessage(request).button == Button::Action;
}

bool dlgConfirmOverwrite(const FileUtilities::Item& file)
{
    DialogRequest request;
    request.icon = DialogRequest::Icon::Caution;
    request.title = QStringLiteral("Replace This File?");
    // The roles differ from dlgConfirmAction: the action button carries "Cancel" and the alternate
    // button carries "Replace". Consent therefore comes back as Button::Alternate, and testing for
    // Action here would turn a refusal into an overwrite.
    request.action = {QStringLiteral("Cancel"), true};
    request.cancel = {QString(), false};
    request.alternate = {QStringLiteral("Replace"), true};
    request.message =
        replaceFirst(QStringLiteral("The file \"^1\" already exists. Are you sure you want to replace it?"),
                     QStringLiteral("^1"), file.fileName());
    return askMessage(request).button == Button::Alternate;
}

bool dlgConfirmOverwrite(const FileUtilities::OptionalItem& file)
{
    // Raised before any question is shown, so the dereference below always has a file.
    if (!file)
        throw NilObjectException(QStringLiteral("dlgConfirmOverwrite: no file"));
    return dlgConfirmOverwrite(*file);
}

qint64 dlgSaveChanges(const QString& documentTitle, QWidget* parent)
{
    DialogRequest request;
    request.title = QStringLiteral("There Are Unsaved Changes");
    // "%s" is only a mark that replaceFirst looks for, not a format code, so a title such as "100%
    // done" comes through unchanged.
    request.message =
        replaceFirst(QStringLiteral("Do you want to save changes to document \"%s\" before closing?"),
                     QStringLiteral("%s"), documentTitle);
    request.alternate = {QStringLiteral("&Don't Save"), true};
    request.icon = DialogRequest::Icon::Caution;
    request.action = {QStringLiteral("Save"), true};
    request.cancel = {QStringLiteral("Cancel"), true};
    request.modality = DialogRequest::Modality::Sheet;
    request.parent = parent;
    // Closing the question without a button gives the same result as Cancel, so changes are
    // discarded only when the user picks "Don't Save".
    switch (askMessage(request).button) {
    case Button::Action:
        return SaveChangesSave;
    case Button::Alternate:
        return SaveChangesDontSave;
    case Button::Cancel:
    case Button::None:
        break;
    }
    return SaveChangesCancel;
}

bool dlgOverrideConflictingShortcut(const QString& shortcutName, const QString& triggerName)
{
    DialogRequest request;
    request.icon = DialogRequest::Icon::Caution;
    request.action = {QStringLiteral("Reassign"), true};
    request.cancel = {QStringLiteral("Cancel"), true};
    // shortcutName is the shortcut that already has the trigger. This function only asks; a true
    // answer leaves the reassignment to the caller.
    request.message = QStringLiteral("This trigger (") + triggerName +
                      QStringLiteral(") is already used by the shortcut '") + shortcutName +
                      QStringLiteral("'. Do you want to reassign it to the current shortcut?");
    request.explanation = QStringLiteral("All shortcuts must have unique triggers.");
    return askMessage(request).button == Button::Action;
}

bool dlgSwitchToMediaFrameRate(QWidget* parent, qint64 transcriptRate, qint64 mediaRate)
{
    DialogRequest request;
    request.title = QStringLiteral("Adjust Transcript Frame Rate?");
    // The sentence names the media rate first, while the parameters take the transcript rate
    // first. Both are qint64, so swapped arguments would compile and only show up as a wrong
    // message.
    request.message = QStringLiteral("Your media (") + TimeCode::frameRateAsString(mediaRate) +
                      QStringLiteral(") uses one frame rate ") + QStringLiteral("while your transcript (") +
                      TimeCode::frameRateAsString(transcriptRate) +
                      QStringLiteral(") uses another. Would you like ") +
                      QStringLiteral("adjust your transcript to use the media's frame rate?");
    request.explanation = QStringLiteral("If your movie has visible timecode, adjusting your transcript's "
                                         "frame rate will keep all displayed timecodes in sync.");
    request.action = {QStringLiteral("Use Media Rate"), true};
    request.cancel = {QStringLiteral("Leave As Is"), true};
    request.modality = DialogRequest::Modality::Sheet;
    request.parent = parent;
    return askMessage(request).button == Button::Action;
}

bool isDialogFrontmost()
{
    // While a modal window is up it is the front window; a window-modal one is a sheet.
    QWidget* front = QApplication::activeModalWidget();
    if (front == nullptr)
        return false;
    return front->windowModality() == Qt::ApplicationModal;
}

// ---- file dialogs ----

void resetRememberedFiles()
{
    // With nothing remembered, the dialogs start from another file's folder where they have one,
    // or else pass an empty folder.
    mLastOpenedDocFile.reset();
    mLastOpenedMediaFile.reset();
    mLastSavedDocFile.reset();
    mLastSavedFrameFile.reset();
}

bool isWriteable(const FileUtilities::Item& file)
{
    // A new QFileInfo reads the disk now instead of relying on details the item may have cached.
    QFileInfo info(file.absoluteFilePath());
    // An existing path must be a regular file, so a folder is refused even when it is writable.
    if (info.exists())
        return info.isFile() && info.isWritable();
    // For a new file the folder decides, and it must already exist: "/a/b/x.verdoc" is refused
    // when "/a/b" is missing. Nothing is created to find out.
    QFileInfo folder(info.absolutePath());
    return folder.isDir() && folder.isWritable();
}

FileUtilities::OptionalItem dlgSelectDocFile(bool anyFile)
{
    DialogRequest request = DialogRequest::fileDialog(DialogRequest::Kind::OpenFile);
    request.filters = anyFile ? FileDialogFilters::anyFile() : FileDialogFilters::document();
    request.title = QStringLiteral("Select a Verbexa Document");
    request.initialFolder = folderOf(mLastOpenedDocFile);
    const auto chosen = askFile(request);
    if (!chosen)
        return std::nullopt;
    // Stored only after a choice, so cancelling keeps the earlier folder. dlgSelectMediaFile also
    // falls back on this file.
    mLastOpenedDocFile = QFileInfo(*chosen);
    return mLastOpenedDocFile;
}

FileUtilities::OptionalItem dlgSelectMediaFile(const FileUtilities::OptionalItem& referenceFile,
                                               bool mediaOnly)
{
    DialogRequest request = DialogRequest::fileDialog(DialogRequest::Kind::OpenFile);
    request.filters = FileDialogFilters::openFileTypes(!mediaOnly);
    // The media types come first, so the dialog opens on them; "Any File" after them still lets
    // the user pick a file whose name does not say it is media.
    if (mediaOnly) {
        for (const QString& filter : FileDialogFilters::anyFile()) {
            // Filters already in the list are skipped, so none appears twice and the existing
            // order stays.
            if (!request.filters.contains(filter))
                request.filters.append(filter);
        }
    }
    request.title = QStringLiteral("Select a Media File");
    // The last media file outranks the reference file, and the last opened document comes third.
    // With a reference in "/a" the first dialog starts in "/a"; once media has been picked from
    // "/m", later ones start in "/m".
    if (mLastOpenedMediaFile)
        request.initialFolder = folderOf(mLastOpenedMediaFile);
    else if (referenceFile)
        request.initialFolder = folderOf(referenceFile);
    else
        request.initialFolder = folderOf(mLastOpenedDocFile);
    const auto chosen = askFile(request);
    if (!chosen)
        return std::nullopt;
    mLastOpenedMediaFile = QFileInfo(*chosen);
    return mLastOpenedMediaFile;
}

namespace {
// Asks until it has a writable name or the user cancels. One request object serves every round, so
// a changed suggestion or folder carries over to the next question.
FileUtilities::OptionalItem saveDocumentFrom(const QString& folder, const QString& suggestedName)
{
    DialogRequest request = DialogRequest::fileDialog(DialogRequest::Kind::SaveFile);
    request.filters = FileDialogFilters::savedDocument();
    request.title = QStringLiteral("Save Document As");
    request.suggestedName = suggestedName;
    // A document saved under a name without an extension could not be opened again.
    request.defaultSuffix = QStringLiteral("verdoc");
    // The caller's folder comes first; the folder of the last saved document is used only when
    // that is empty.
    request.initialFolder = folder.isEmpty() ? folderOf(mLastSavedDocFile) : folder;
    for (;;) {
        const auto chosen = askFile(request);
        if (!chosen)
            return std::nullopt;
        QFileInfo file(*chosen);
        // A document is written only under the extension ".verdoc": any other name (the older
        // ".vdc" too, which the program cannot read) gets it added.
        if (!file.isDir() && file.suffix().compare(QLatin1String("verdoc"), Qt::CaseInsensitive) != 0) {
            const QFileInfo named(file.absoluteFilePath() + QStringLiteral(".verdoc"));
            // A name typed with another extension: the dialog asked about replacing that name, not
            // this one, so it asks again, now offering this name, rather than write over a file
            // nobody agreed to replace. (A name without one has had the extension added by the
            // dialog itself before its question.)
            if (!file.suffix().isEmpty() && (named.exists() || named.isSymLink())) {
                // exists() follows links and is false for a link whose target is gone, which is
                // why the condition also tests isSymLink().
                request.suggestedName = named.fileName();
                request.initialFolder = named.absolutePath();
                continue;
            }
            file = named;
        }
        if (isWriteable(file)) {
            // Remembered only once the name has passed every check, so a refused location does not
            // become the next starting folder.
            mLastSavedDocFile = file;
            return file;
        }
        // After this notice the loop asks again. Only a writable name or a cancelled dialog ends
        // it, so a responder that answers without a user must give one of these at some point.
        dlgDisplayMessage(QStringLiteral("That file is not writeable."),
                          QStringLiteral("Make sure you are not saving to a read-only directory."),
                          QStringLiteral("File Not Writeable"));
    }
}
} // namespace

FileUtilities::OptionalItem dlgSaveDocumentAs(const FileUtilities::OptionalItem& currentFile,
                                              const QString& suggestedName)
{
    // Without a current file folderOf gives an empty string, which makes saveDocumentFrom use the
    // last saved folder.
    return saveDocumentFrom(folderOf(currentFile), suggestedName);
}

DialogAnswer answerDocumentSave(const DialogRequest& request)
{
    // Only the folder and the suggested name are taken from the request; title, filters and suffix
    // are those of saveDocumentFrom, which puts its own new request to responder(). The answer
    // thus follows the same naming and overwrite rules as dlgSaveDocumentAs.
    const FileUtilities::OptionalItem chosen = saveDocumentFrom(request.initialFolder, request.suggestedName);
    if (!chosen)
        return DialogAnswer::closed();
    return DialogAnswer::chose(FileUtilities::nativePath(*chosen));
}

// ---- launchers ----

void setSearchOptionsSource(SearchOptionsSource source)
{
    searchOptionsSource().install(std::move(source));
}

void setBeep(std::function<void()> beep)
{
    beepFunction().install(std::move(beep));
}

bool dlgDisplayTracks(MediaPlayer* player)
{
    // Without a player there is nothing to show, so it beeps and makes no window. False is also
    // the answer when no window is registered or the window was destroyed while running.
    if (player == nullptr) {
        beepFunction().get()();
        return false;
    }
    auto window = makeWindow<DisplayTracksDialogInterface>("the track list");
    if (!window)
        return false;
    window->setMoviePlayer(player);
    if (!runModal(window))
        return false;
    // Read before closing, and only here, since after a failed run the pointer is empty.
    const bool result = window->getResult();
    closeWindow(*window);
    return result;
}

namespace {
void editShortcutSet(qint64 set, VX_Shortcut* shortcut)
{
    // Serves both launchers below, which differ only in the set they pass.
    auto window = makeWindow<EditShortcutsDialogInterface>("the shortcut editor");
    if (!window)
        return;
    window->displaySet(set);
    window->selectShortcut(shortcut);
    if (runModal(window))
        closeWindow(*window);
}
} // namespace

void dlgEditShortcuts(VX_Shortcut* shortcut)
{
    editShortcutSet(EditShortcutsDialogInterface::ShortcutSet, shortcut);
}

void dlgEditSnippets(VX_Shortcut* snippet)
{
    editShortcutSet(EditShortcutsDialogInterface::SnippetSet, snippet);
}

void dlgExport(TranscriptDocument* document, const TimeCode& endTime, const QString& formatID)
{
    auto window = makeWindow<ExportWizardInterface>("the export wizard");
    if (!window)
        return;
    window->setDocument(document, endTime);
    window->displayFormat(formatID);
    // Runs last, once the document, end time and format are in place, and before the user sees the
    // window.
    window->preflight();
    if (runModal(window))
        closeWindow(*window);
}

void dlgExportAdvancedEncoding(BaseTextFormat* format)
{
    auto window = makeWindow<AdvancedEncodingOptionsDialogInterface>("the encoding options");
    if (!window)
        return;
    // The format is passed as a bare pointer and not freed here, so the caller must keep it alive
    // until this returns. Nothing tells the caller whether the window was cancelled.
    window->setBaseTextFormat(format);
    if (runModal(window))
        closeWindow(*window);
}

std::shared_ptr<InputCombo> dlgGetShortcutDefinition(std::shared_ptr<InputCombo> trigger,
                                                     VX_Shortcut* shortcut)
{
    auto window = makeWindow<CaptureShortcutDialogInterface>("the trigger capture");
    if (!window)
        return nullptr;
    // The shortcut first: setting the trigger checks it for conflicts at once, leaving this
    // shortcut out, so its own trigger is accepted without a prompt.
    window->setShortcut(shortcut);
    window->setTrigger(std::move(trigger));
    if (!runModal(window))
        return nullptr;
    // A null result can also mean that no window was registered or that it vanished while running,
    // so callers must be ready for null.
    auto result = window->getNewTrigger();
    closeWindow(*window);
    return result;
}

void dlgImportWizard(TranscriptImporter* importer, const QString& formatID)
{
    auto window = makeWindow<ImportWizardInterface>("the import wizard");
    if (!window)
        return;
    // The importer still belongs to the caller and has to outlive the modal run.
    window->setImporter(importer);
    window->setFormatID(formatID);
    if (runModal(window))
        closeWindow(*window);
}

void dlgSearchOptions(TranscriptField* field)
{
    auto window = makeWindow<FindWindowInterface>("the find window");
    if (!window)
        return;
    const SearchOptionsSource source = searchOptionsSource().get();
    // An empty source and a source that returns null are treated alike: the error is logged and
    // the window, never shown, is destroyed on return.
    SearchOptions* options = source ? source(field) : nullptr;
    if (options == nullptr) {
        Logger::error(kCategory, QStringLiteral("No search options are available for the find window"));
        return;
    }
    window->setOptions(options);
    if (runModal(window))
        closeWindow(*window);
}

std::shared_ptr<DialogResult> dlgSetTranscriptWidth(QWidget* parent, qint64 width)
{
    // Made first so that the caller gets an object on every path. When no window is registered its
    // command stays 0, which is neither CommandOK nor CommandCancel, so acceptance is best tested
    // against CommandOK.
    auto result = std::make_shared<DialogResult>();
    auto window = makeWindow<TranscriptWidthDialogInterface>("the transcript width", parent);
    if (!window)
        return result;
    window->setTranscriptWidth(width);
    // The window is given the same object that is returned, so what it writes while open is what
    // the caller reads.
    window->setResult(result);
    if (!runModal(window, parent)) {
        // Gone with its document window: whatever it held is dropped.
        result->setCommandID(DialogResult::CommandCancel);
        // The window may have stored values before its parent went away; clearing them keeps a
        // half-finished entry from being read as an answer.
        result->mParams.clear();
        return result;
    }
    closeWindow(*window);
    return result;
}

void dlgSetupFootPedal()
{
    auto window = makeWindow<FootPedalDialogInterface>("the foot-pedal assistant");
    if (!window)
        return;
    if (runModal(window))
        closeWindow(*window);
}

void dlgWordCount(const QString& selectedText, const QString& wholeText)
{
    auto window = makeWindow<WordCountDialogInterface>("the word count");
    if (!window)
        return;
    // The selection goes first and the whole text second. Both are strings, so a swap would go
    // unnoticed by the compiler.
    window->setText(selectedText, wholeText);
    if (runModal(window))
        closeWindow(*window);
}

} // namespace DialogUtilities
