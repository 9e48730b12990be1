/*
 * Builds the message boxes about shortcuts: each call fills in one caution-icon request from its
 * arguments and hands it to DialogResponder::ask. Nothing is kept between calls, so the methods
 * may be called in any order. Only askReassign reads the answer; the others are notices, and their
 * callers learn nothing of which button was pressed.
 */
#include "commands/ShortcutMessages.h"

#include "core/DialogResponder.h"

#include <QFileInfo>

void ShortcutMessages::invalidParamType()
{
    DialogRequest request = DialogRequest::messageBox();
    request.icon = DialogRequest::Icon::Caution;
    request.message = QStringLiteral("Invalid param type for shortcut!");
    DialogResponder::ask(request);
}

bool ShortcutMessages::askReassign(const QString& triggerName, const QString& shortcutName)
{
    DialogRequest request = DialogRequest::messageBox();
    request.icon = DialogRequest::Icon::Caution;
    request.message = QStringLiteral("This trigger (") + triggerName +
                      QStringLiteral(") is already used by the shortcut '") + shortcutName +
                      QStringLiteral("'. Do you want to reassign it to the current shortcut?");
    request.explanation = QStringLiteral("All shortcuts must have unique triggers.");
    request.action = {QStringLiteral("Reassign"), true};
    request.cancel = {QStringLiteral("Cancel"), true};
    // An answer other than the action button counts as a refusal, so a cancelled question gives
    // false and the caller has no leave to reassign the trigger.
    return DialogResponder::ask(request).button == DialogAnswer::Button::Action;
}

void ShortcutMessages::menuKeyRefused(const QString& triggerName, const QString& menuItem)
{
    DialogRequest request = DialogRequest::messageBox();
    request.icon = DialogRequest::Icon::Caution;
    request.message = QStringLiteral("This trigger (") + triggerName +
                      QStringLiteral(") is already used by the menu item '") + menuItem +
                      QStringLiteral("'. Please choose another trigger for the current shortcut.");
    request.explanation = QStringLiteral("Menu items keep their keys, so that a shortcut never takes a "
                                         "menu command's key away.");
    DialogResponder::ask(request);
}

void ShortcutMessages::damagedFile(const QString& keptAs)
{
    DialogRequest request = DialogRequest::messageBox();
    request.icon = DialogRequest::Icon::Caution;
    request.message =
        QStringLiteral("Your shortcuts could not be read, so the standard shortcuts are in use.");
    // An empty keptAs means the file was not moved, and the text then promises that it will not be
    // overwritten; it is the caller that has to keep that promise. Otherwise only the last part of
    // the path is shown, so /a/b/keys.old appears as keys.old.
    if (keptAs.isEmpty())
        request.explanation =
            QStringLiteral("The shortcuts file is left as it was and will not be overwritten "
                           "during this session.");
    else
        request.explanation = QStringLiteral("The unreadable file was kept as \u201c") +
                              QFileInfo(keptAs).fileName() + QStringLiteral("\u201d in the settings folder.");
    DialogResponder::ask(request);
}

void ShortcutMessages::saveFailed(const QString& reason)
{
    DialogRequest request = DialogRequest::messageBox();
    request.icon = DialogRequest::Icon::Caution;
    request.message = QStringLiteral("Your shortcuts could not be saved.");
    // The second sentence follows the reason directly after a space, so the reason has to arrive
    // as a full sentence with its own period.
    request.explanation =
        reason + QStringLiteral(" Your changes are kept until you quit; try saving them again.");
    DialogResponder::ask(request);
}
