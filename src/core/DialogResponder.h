#pragma once

#include "core/DialogAnswer.h"
#include "core/DialogRequest.h"

#include <memory>

// The one way the program asks the user anything: every standard dialog is described as a
// DialogRequest and handed to the installed responder, which shows it and reports the answer.
//
// The user interface installs the responder that shows real dialogs at start-up; tests install a
// ScriptedDialogResponder. Code below the user interface calls ask() and never sees a widget.
class DialogResponder
{
public:
    virtual ~DialogResponder() = default;

    // Shows the dialog and returns once the user has ended it.
    virtual DialogAnswer respond(const DialogRequest& request) = 0;

    // Makes responder the global one (a process-wide hook, reset after every test); null removes
    // it. Dialogs themselves are shown on the main thread only.
    static void install(std::shared_ptr<DialogResponder> responder);
    static std::shared_ptr<DialogResponder> installed();

    // Asks through the installed responder. Without one nothing can be shown: the request is
    // logged and answered as if the dialog had been closed (no button, no file), which every
    // caller treats as "cancelled", so nothing is discarded or written unasked.
    static DialogAnswer ask(const DialogRequest& request);

    // Installs a responder for the lifetime of the scope and puts the previous one back.
    class Scope
    {
    public:
        explicit Scope(std::shared_ptr<DialogResponder> responder);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::shared_ptr<DialogResponder> mPrevious;
    };
};
