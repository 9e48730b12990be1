/*
 * Shows a caution box through DialogResponder::ask and ignores what it returns, so the caller
 * carries on the same way however the user closes it.
 */
#include "pedalui/PedalMessages.h"

#include "core/DialogResponder.h"

void PedalMessages::deviceSettingsNotSaved()
{
    DialogRequest request = DialogRequest::messageBox();
    request.icon = DialogRequest::Icon::Caution;
    request.message = QStringLiteral("Your device settings could not be saved.");
    request.explanation =
        QStringLiteral("The change applies until you quit Verbexa. Make sure the settings "
                       "folder can be written to; the next change of a device saves them again.");
    DialogResponder::ask(request);
}
