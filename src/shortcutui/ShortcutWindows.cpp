/*
 * Leaves registration to each dialog class, the capture dialog before the editor.
 */
#include "shortcutui/ShortcutWindows.h"

#include "shortcutui/CaptureShortcutDialog.h"
#include "shortcutui/EditShortcuts2Dialog.h"

void ShortcutWindows::registerWindows()
{
    CaptureShortcutDialog::registerWindow();
    EditShortcuts2Dialog::registerWindow();
}
