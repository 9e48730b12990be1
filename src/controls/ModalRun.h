#pragma once

#include <QDialog>
#include <QPointer>

#include <memory>
#include <optional>

// Modal runs of dialogs that may outlive neither their parent window nor its destruction.
//
// A sheet (or any dialog given a parent) is a child of its parent window, so the parent deletes it
// when it goes. On this desktop a sheet blocks only its own window: another window's menu can close
// a document window, deleted on close, while its sheet is up, or quit the program. The dialog's
// own event loop then ends inside its destructor, and neither the dialog nor anything that owned
// it may touch it again.
namespace ModalRun {

// Runs the dialog with exec and answers exec's result, or nothing when the dialog was destroyed
// while it ran; the pointer is then empty. While it runs the dialog belongs to its parent alone,
// so the pointer never deletes it a second time.
template <class Dialog> std::optional<int> execSurvivingParent(std::unique_ptr<Dialog>& dialog)
{
    const QPointer<QDialog> alive(dialog.get());
    Dialog* running = dialog.release();
    const int result = running->exec();
    if (alive.isNull())
        return std::nullopt;
    dialog.reset(running);
    return result;
}

} // namespace ModalRun
