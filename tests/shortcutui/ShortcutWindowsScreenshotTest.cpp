/*
 * Renders the shortcut editor, the trigger capture, the quick reference and the snippet window to
 * PNG files, filled from the factory set that the fixture loads. The second entry gets a known
 * trigger first, so the pictures of the editor and the capture show the same keys.
 */
#include "Screenshots.h"
#include "ShortcutUiSupport.h"

#include "commands/KeyCombo.h"
#include "shortcutui/CaptureShortcutDialog.h"
#include "shortcutui/EditShortcuts2Dialog.h"
#include "shortcutui/EnterSnippetWindow.h"
#include "shortcutui/QuickRefWindow.h"
#include "shortcutui/ShortcutListBox.h"

#include <QDir>
#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

using verbexa::test::ShortcutUiTest;

namespace {

using ShortcutScreenshots = ShortcutUiTest;

void save(QWidget& window, const QString& name)
{
    verbexa::test::saveScreenshot(window, QStringLiteral(VERBEXA_SCREENSHOT_DIR), name);
}

TEST_F(ShortcutScreenshots, TheShortcutWindows)
{
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(VERBEXA_SCREENSHOT_DIR)));
    auto trigger = std::make_shared<KeyCombo>();
    trigger->setKeyName(QStringLiteral("F4"));
    trigger->setModifiers(InputCombo::Shift);
    // Set before any window is built, so no change needs to be announced to the lists.
    mManager.getNthShortcut(2)->setTrigger(trigger);

    EditShortcuts2Dialog editor;
    editor.ShortcutList->selectShortcut(mManager.getNthShortcut(2).get());
    save(editor, QStringLiteral("shortcut-editor.png"));
    editor.displaySet(EditShortcutsDialogInterface::SnippetSet);
    // The editor now lists the other set, so a row is picked again before the second picture.
    editor.ShortcutList->setCurrentRow(0);
    save(editor, QStringLiteral("shortcut-editor-snippet.png"));

    CaptureShortcutDialog capture;
    capture.setShortcut(mManager.getNthShortcut(2).get());
    capture.setTrigger(std::shared_ptr<InputCombo>(trigger));
    // Modifier and key are joined into one label.
    EXPECT_EQ(capture.ShortcutName->text(), "Shift+F4");
    save(capture, QStringLiteral("shortcut-capture.png"));

    QuickRefWindow quickRef;
    quickRef.resize(260, 320);
    save(quickRef, QStringLiteral("shortcut-quickref.png"));
    EnterSnippetWindow snippets;
    save(snippets, QStringLiteral("shortcut-snippets.png"));
}

} // namespace
