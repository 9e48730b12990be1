#pragma once

#include "core/DialogResponder.h"

// The responder that shows real dialogs: QMessageBox for messages and QFileDialog for files,
// modal to the application or, for a sheet, to its parent window only.
class StandardDialogResponder : public DialogResponder
{
public:
    DialogAnswer respond(const DialogRequest& request) override;

private:
    DialogAnswer showMessage(const DialogRequest& request);
    DialogAnswer showFileDialog(const DialogRequest& request);
};
