#pragma once

#include "core/DialogRequest.h"

#include <QString>

#include <optional>

// The few dialogs that opening and saving documents need, built as DialogRequests and asked
// through the installed DialogResponder: the program's standard dialogs once the user interface
// has installed them, a scripted responder in tests. Without a responder every message is only
// logged and every save dialog answers "cancelled", so nothing is written to a place nobody chose.
namespace DocumentDialogs {

// A notice with the standard OK button; returns when it was closed.
DialogRequest message(const QString& message, const QString& explanation, const QString& title);
void displayMessage(const QString& message, const QString& explanation, const QString& title);

// The "Save Document As" dialog, filtered to document files, offering suggestedName and starting
// in the folder of startFile (the standard dialogs: else in the last folder chosen, and asking
// again while the chosen file cannot be written).
DialogRequest saveDocumentAsRequest(const std::optional<QString>& startFile, const QString& suggestedName);
// The chosen absolute path, or none when the user cancelled.
std::optional<QString> saveDocumentAs(const std::optional<QString>& startFile, const QString& suggestedName);

// Before a save replaces a file that another program changed since the document last read or
// wrote it: the question names the file and says what each answer does. Save As is the default,
// as it loses nothing; Escape cancels.
// The question says when the change was seen: before the save began, while it was writing (it
// then stopped before it replaced anything), or while the question itself was up.
enum class ChangedFileAnswer { Replace, SaveAs, Cancel };
enum class ChangedWhen { SinceOpenedOrSaved, WhileSaving, WhileAsked };
DialogRequest replaceChangedFileRequest(const QString& path,
                                        ChangedWhen when = ChangedWhen::SinceOpenedOrSaved);
ChangedFileAnswer askReplaceChangedFile(const QString& path,
                                        ChangedWhen when = ChangedWhen::SinceOpenedOrSaved);

// Before Save As writes to a file that another window of the program shows: one window for one
// file. Replace closes that window (without saving it, which the question says when it has
// unsaved changes) once this document was written there; Save As... asks for another name, and is
// the default; Escape cancels.
enum class OpenFileAnswer { Replace, ChooseAnother, Cancel };
DialogRequest replaceOpenFileRequest(const QString& path, bool unsavedChanges);
OpenFileAnswer askReplaceOpenFile(const QString& path, bool unsavedChanges);

} // namespace DocumentDialogs
