/*
 * Builds the questions and notices that documents put to the user as plain DialogRequest values,
 * and turns the answers into the enums and optional paths that callers act on. Each dialog comes
 * as a pair: one function fills in the request without showing anything, the other passes it to
 * DialogResponder::ask and maps the answer. Nothing is remembered between calls, so a caller such
 * as FileBackend, which may ask several times during one save, passes in what has changed since
 * the last question.
 */
#include "document/DocumentDialogs.h"

#include "core/DialogResponder.h"

#include <QFileInfo>

namespace DocumentDialogs {

DialogRequest message(const QString& message, const QString& explanation, const QString& title)
{
    DialogRequest request = DialogRequest::messageBox();
    request.icon = DialogRequest::Icon::Note;
    request.title = title;
    request.message = message;
    request.explanation = explanation;
    return request;
}

void displayMessage(const QString& text, const QString& explanation, const QString& title)
{
    DialogResponder::ask(message(text, explanation, title));
}

DialogRequest saveDocumentAsRequest(const std::optional<QString>& startFile, const QString& suggestedName)
{
    DialogRequest request = DialogRequest::fileDialog(DialogRequest::Kind::SaveFile);
    request.documentFile = true;
    request.title = QStringLiteral("Save Document As");
    // Only the extension the document is opened by again.
    request.filters = QStringList{QStringLiteral("Verbexa Document (*.verdoc)")};
    request.suggestedName = suggestedName;
    // A document saved under a name without an extension could not be opened again.
    request.defaultSuffix = QStringLiteral("verdoc");
    // Only the folder is taken from startFile: "/home/a/talk.verdoc" gives "/home/a". The name
    // offered comes from suggestedName alone.
    if (startFile)
        request.initialFolder = QFileInfo(*startFile).absolutePath();
    return request;
}

std::optional<QString> saveDocumentAs(const std::optional<QString>& startFile, const QString& suggestedName)
{
    const DialogAnswer answer = DialogResponder::ask(saveDocumentAsRequest(startFile, suggestedName));
    // An absent file and an empty path both count as cancelled, so a caller that gets a value
    // never has to test it for emptiness.
    if (!answer.file || answer.file->isEmpty())
        return std::nullopt;
    return answer.file;
}

DialogRequest replaceChangedFileRequest(const QString& path, ChangedWhen when)
{
    DialogRequest request = DialogRequest::messageBox();
    request.icon = DialogRequest::Icon::Caution;
    request.title = QStringLiteral("File Changed on Disk");
    // The message shows the bare file name; the explanation below gives the whole path, which
    // tells apart files of the same name in different folders.
    const QString name = QFileInfo(path).fileName();
    switch (when) {
    case ChangedWhen::SinceOpenedOrSaved:
        request.message =
            QStringLiteral("\"") + name +
            QStringLiteral("\" was changed by another program since this window opened or saved it.");
        break;
    case ChangedWhen::WhileSaving:
        request.message =
            QStringLiteral("\"") + name +
            QStringLiteral("\" was changed by another program while this window was saving it.");
        break;
    case ChangedWhen::WhileAsked:
        request.message =
            QStringLiteral("\"") + name +
            QStringLiteral("\" was changed by another program again while you were asked about it.");
        break;
    }
    request.explanation = QStringLiteral("Replace writes this window's text over the other program's version "
                                         "of ") +
                          path +
                          QStringLiteral(", which is then lost. Save As keeps that version and saves this "
                                         "window's text to another file. Cancel saves nothing.");
    // The button's slot carries the meaning, not its label: askReplaceChangedFile reads Action as
    // Save As and Alternate as Replace. Swapping the labels here alone would make a click on "Save
    // As..." overwrite the other program's version.
    request.action = {QStringLiteral("Save As..."), true};
    request.alternate = {QStringLiteral("Replace"), true};
    request.cancel = {QStringLiteral("Cancel"), true};
    return request;
}

ChangedFileAnswer askReplaceChangedFile(const QString& path, ChangedWhen when)
{
    switch (DialogResponder::ask(replaceChangedFileRequest(path, when)).button) {
    case DialogAnswer::Button::Action:
        return ChangedFileAnswer::SaveAs;
    case DialogAnswer::Button::Alternate:
        return ChangedFileAnswer::Replace;
    // Any button other than the two above counts as Cancel, so an unexpected answer leaves the
    // file on disk as it is.
    default:
        return ChangedFileAnswer::Cancel;
    }
}

DialogRequest replaceOpenFileRequest(const QString& path, bool unsavedChanges)
{
    DialogRequest request = DialogRequest::messageBox();
    request.icon = DialogRequest::Icon::Caution;
    request.title = QStringLiteral("File Is Open in Another Window");
    request.message = QStringLiteral("\"") + QFileInfo(path).fileName() +
                      QStringLiteral("\" is open in another window of Verbexa.");
    // Both variants end in "; " because the sentence goes on in lower case with "this window's
    // text is then saved as".
    const QString replace =
        unsavedChanges
            ? QStringLiteral("That window has unsaved changes. Replace closes it without saving them, "
                             "and they are lost; ")
            : QStringLiteral("Replace closes that window; ");
    request.explanation = replace + QStringLiteral("this window's text is then saved as ") + path +
                          QStringLiteral(". Save As... lets you choose another name. Cancel saves nothing.");
    request.action = {QStringLiteral("Save As..."), true};
    request.alternate = {QStringLiteral("Replace"), true};
    request.cancel = {QStringLiteral("Cancel"), true};
    return request;
}

OpenFileAnswer askReplaceOpenFile(const QString& path, bool unsavedChanges)
{
    switch (DialogResponder::ask(replaceOpenFileRequest(path, unsavedChanges)).button) {
    // FileBackend::saveAs then shows the save dialog again, starting from the path just declined,
    // and checks the new choice in the same way.
    case DialogAnswer::Button::Action:
        return OpenFileAnswer::ChooseAnother;
    // This only reports the choice. Closing the other window is left to the caller, which does it
    // after its write.
    case DialogAnswer::Button::Alternate:
        return OpenFileAnswer::Replace;
    default:
        return OpenFileAnswer::Cancel;
    }
}

} // namespace DocumentDialogs
