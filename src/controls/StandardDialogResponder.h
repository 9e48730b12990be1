#pragma once

#include "core/DialogResponder.h"

// The responder that shows real dialogs: QMessageBox for messages and QFileDialog for files,
// modal to the application or, for a sheet, to its parent window only. A save-document request
// from below the user interface becomes the program's save-document dialog (dlgSaveDocumentAs).
class StandardDialogResponder : public DialogResponder
{
public:
    DialogAnswer respond(const DialogRequest& request) override;

protected:
    // How one message box or file dialog is shown.
    virtual DialogAnswer showMessage(const DialogRequest& request);
    virtual DialogAnswer showFileDialog(const DialogRequest& request);
};
