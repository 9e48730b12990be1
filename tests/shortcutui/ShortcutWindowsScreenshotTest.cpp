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
    window.show();
    QTest::qWait(50);
    const QString path = QStringLiteral(VERBEXA_SCREENSHOT_DIR) + QStringLiteral("/") + name;
    ASSERT_TRUE(window.grab().save(path));
    const QImage image(path);
    EXPECT_EQ(image.size(), window.size() * window.devicePixelRatio());
}

TEST_F(ShortcutScreenshots, TheShortcutWindows)
{
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(VERBEXA_SCREENSHOT_DIR)));
    auto trigger = std::make_shared<KeyCombo>();
    trigger->setKeyName(QStringLiteral("F4"));
    trigger->setModifiers(InputCombo::Shift);
    mManager.getNthShortcut(2)->setTrigger(trigger);

    EditShortcuts2Dialog editor;
    editor.ShortcutList->selectShortcut(mManager.getNthShortcut(2).get());
    save(editor, QStringLiteral("shortcut-editor.png"));
    editor.displaySet(EditShortcutsDialogInterface::SnippetSet);
    editor.ShortcutList->setCurrentRow(0);
    save(editor, QStringLiteral("shortcut-editor-snippet.png"));

    CaptureShortcutDialog capture;
    capture.setShortcut(mManager.getNthShortcut(2).get());
    capture.setTrigger(std::shared_ptr<InputCombo>(trigger));
    EXPECT_EQ(capture.ShortcutName->text(), "Shift+F4");
    save(capture, QStringLiteral("shortcut-capture.png"));

    QuickRefWindow quickRef;
    quickRef.resize(260, 320);
    save(quickRef, QStringLiteral("shortcut-quickref.png"));
    EnterSnippetWindow snippets;
    save(snippets, QStringLiteral("shortcut-snippets.png"));
}

} // namespace
