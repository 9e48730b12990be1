#pragma once

#include "core/DialogResponder.h"

#include <QString>

// The responder that shows real dialogs: QMessageBox for messages and QFileDialog for files,
// modal to the application or, for a sheet, to its parent window only. A save-document request
// from below the user interface becomes the program's save-document dialog (dlgSaveDocumentAs).
// A file dialog's message stands in a line above its file list, as plain text.
class StandardDialogResponder : public DialogResponder
{
public:
    // The object name of the line that shows a file dialog's message above its file list.
    static inline const QString FileDialogMessageName = QStringLiteral("FileDialogMessage");

    DialogAnswer respond(const DialogRequest& request) override;

protected:
    // How one message box or file dialog is shown.
    virtual DialogAnswer showMessage(const DialogRequest& request);
    virtual DialogAnswer showFileDialog(const DialogRequest& request);
};
