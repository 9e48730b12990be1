/*
 * Works the editor window for shortcuts and snippets with clicks and typed text, and compares the
 * entries in mManager, the widgets and the file read back. Edits change the entries in mManager as
 * they are made; Done writes the file if there is something to save, announces the change and
 * closes the window. Questions and notices go through mResponder, so an answer is queued before
 * the click that asks. mChanges collects the "shortcut.change" messages, and tests empty it just
 * before the step whose messages they count.
 */
#include "MessageRecorder.h"
#include "PrivateHome.h"
#include "ShortcutUiSupport.h"

#include "commands/KeyCombo.h"
#include "commands/MenuKeys.h"
#include "commands/ModifierState.h"
#include "commands/RemoteDefinition.h"
#include "controls/CP_Slider.h"
#include "controls/DialogUtilities.h"
#include "core/Globals.h"
#include "editing/ZanTextArea.h"
#include "editing/ZanTextField.h"
#include "menus/MenuModel.h"
#include "settings/AppLocations.h"
#include "shortcutui/EditShortcuts2Dialog.h"
#include "shortcutui/ShortcutListBox.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>

#include <gtest/gtest.h>

using verbexa::test::MessageRecorder;
using verbexa::test::ShortcutUiTest;
using verbexa::test::waitUntil;

namespace {

class ShortcutEditor : public ShortcutUiTest
{
protected:
    void SetUp() override
    {
        ShortcutUiTest::SetUp();
        mChanges.messages.clear();
        Globals::broadcaster().addTypeListener(&mChanges, &mManager, QStringLiteral("shortcut.change"));
    }

    // Clicks and keys are sent after the window has become active, since focus depends on it. A
    // failed assertion leaves this helper alone, not the test that called it.
    void open(EditShortcuts2Dialog& editor)
    {
        editor.show();
        editor.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    }

    // Finds an entry by identity, not by title, so it still works after a rename. The result is -1
    // when the entry is not in the list, which is how a removal is confirmed.
    int rowOf(const ShortcutListBox& list, const VX_Shortcut* entry) const
    {
        for (int row = 0; row < list.count(); ++row)
            if (list.getShortcut(row).get() == entry)
                return row;
        return -1;
    }

    // Sets a key name and nothing else, for shortcuts that must hold a plain key such as F9 before
    // the editor opens.
    static std::shared_ptr<KeyCombo> key(const QString& name)
    {
        auto combo = std::make_shared<KeyCombo>();
        combo->setKeyName(name);
        return combo;
    }

    MessageRecorder mChanges;
};

TEST_F(ShortcutEditor, OpensEmptyOnTheShortcuts)
{
    EditShortcuts2Dialog editor;
    EXPECT_EQ(editor.windowTitle(), "Edit Shortcuts and Snippets");
    EXPECT_EQ(editor.size(), QSize(760, 520));
    // The list narrows with the window down to 620 by 500, below which the content scrolls: the
    // window fits a 640 by 480 screen's work area.
    const QWidget* content = editor.findChild<QWidget*>(QStringLiteral("ScrollingContent"));
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->minimumSize(), QSize(620, 500));
    // The content's minimum height of 500 is more than the 455 allowed here, so the window can get
    // this small because the content scrolls instead of holding it open.
    EXPECT_LE(editor.minimumWidth(), 638);
    EXPECT_LE(editor.minimumHeight(), 455);
    EXPECT_EQ(editor.EditBox->title(), "No Item Selected");
    // The editor has not been shown in this test, so isVisible() would be false for any child.
    // isVisibleTo() tells whether the field would appear if the editor did.
    EXPECT_FALSE(editor.NameField->isVisibleTo(&editor));
    EXPECT_FALSE(editor.EditPanel->isVisibleTo(&editor));
    EXPECT_FALSE(editor.RemoveButton->isEnabled());
    EXPECT_EQ(editor.ActionPopup->count(), 31);
    // findText gives -1 for a text that is not there: the 31 commands, rows 0 to 30, offer no way
    // to turn a shortcut into a snippet, which has its own page.
    EXPECT_EQ(editor.ActionPopup->findText(QStringLiteral("Insert Snippet")), -1);
    EXPECT_EQ(editor.ActionPopup->itemText(0), "Toggle Pause and Play");
    EXPECT_EQ(editor.ActionPopup->itemText(30), "Select Snippet");
    for (int row = 0; row < editor.ShortcutList->count(); ++row)
        EXPECT_TRUE(editor.ShortcutList->getShortcut(row)->isCommand());
    // Keeps the loop above from passing on an empty list.
    EXPECT_GT(editor.ShortcutList->count(), 0);
    EXPECT_EQ(editor.snippetVariableMenu()->actions().first()->text(), "{$concat()}");
    EXPECT_EQ(editor.snippetVariableMenu()->actions().last()->text(), "{$version}");
}

// Showing an entry fills the same fields that a user edits, and Qt widgets can signal a change
// made from code as well as one that was typed. Walking the rows of both sets checks that filling
// the fields neither marks the editor dirty nor sends a message.
TEST_F(ShortcutEditor, AnEntryLoadedIsNotAChange)
{
    EditShortcuts2Dialog editor;
    open(editor);
    for (const qint64 set :
         {EditShortcutsDialogInterface::ShortcutSet, EditShortcutsDialogInterface::SnippetSet}) {
        editor.displaySet(set);
        for (int row = 0; row < editor.ShortcutList->count(); ++row)
            editor.ShortcutList->setCurrentRow(row);
    }
    EXPECT_FALSE(editor.isDirty());
    EXPECT_TRUE(mChanges.messages.empty());
}

TEST_F(ShortcutEditor, EditsAreSavedByDoneAndReadBack)
{
    EditShortcuts2Dialog editor;
    open(editor);
    QTest::mouseClick(editor.AddButton, Qt::LeftButton);
    ASSERT_NE(editor.currentItem(), nullptr);
    // Edits alter this entry in place, so the one pointer serves for the checks that follow,
    // through two changes of command and a rename.
    const VX_Shortcut* added = editor.currentItem();
    EXPECT_EQ(added->action(), 3);
    EXPECT_EQ(editor.EditBox->title(), "Edit Shortcut");
    EXPECT_EQ(editor.TriggerDescription->text(), "unassigned");
    EXPECT_TRUE(editor.RemoveButton->isEnabled());

    editor.ActionPopup->setCurrentIndex(editor.ActionPopup->findText(QStringLiteral("Skip Back")));
    ASSERT_EQ(added->getDefinition()->description(), "Skip Back");
    ASSERT_TRUE(editor.ParamField->isVisibleTo(&editor));
    // Selecting the text first makes the typed 3 replace the number already in the field instead
    // of being added to it.
    editor.ParamField->selectAll();
    QTest::keyClicks(editor.ParamField, QStringLiteral("3"));
    EXPECT_EQ(added->getParamAsNumber(0), 3);
    QTest::keyClicks(editor.NameField, QStringLiteral("Back three"));
    EXPECT_EQ(added->name(), "Back three");
    // The row is looked up after the rename and not remembered from before it, so the check does
    // not depend on where the list puts the entry.
    const int row = rowOf(*editor.ShortcutList, added);
    ASSERT_GE(row, 0);
    EXPECT_EQ(editor.ShortcutList->item(row)->text(), "Back three") << "the list follows each key";
    EXPECT_EQ(editor.ShortcutList->getSelectedShortcut().get(), added);

    // A command with a slider: the value text follows the position.
    editor.ActionPopup->setCurrentIndex(editor.ActionPopup->findText(QStringLiteral("Set Volume")));
    ASSERT_TRUE(editor.ParamSlider->isVisibleTo(&editor));
    editor.ParamSlider->setValue(40);
    EXPECT_EQ(added->getParamAsNumber(0), 40);
    EXPECT_EQ(editor.ParamLabel->text(), "40%");
    // Back to Skip Back: the 3 typed in this window comes back.
    editor.ActionPopup->setCurrentIndex(editor.ActionPopup->findText(QStringLiteral("Skip Back")));
    // Parameters are kept per command while the window is open: the 40 set for the volume does not
    // carry over, and the earlier 3 returns.
    EXPECT_EQ(added->getParamAsNumber(0), 3);

    ASSERT_TRUE(editor.isDirty());
    // The edits above may have sent messages of their own. Emptied here, the recorder shows that
    // Done sends exactly one.
    mChanges.messages.clear();
    QTest::mouseClick(editor.DoneButton, Qt::LeftButton);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(mChanges.messages.size(), 1u);
    const auto stored = readBack();
    ASSERT_EQ(stored->countShortcuts(), mManager.countShortcuts());
    // Shortcuts are numbered from 1, so the count is itself the number of the last one, where the
    // added entry is stored.
    const auto last = stored->getNthShortcut(stored->countShortcuts());
    EXPECT_EQ(last->name(), "Back three");
    EXPECT_EQ(last->getDefinition()->description(), "Skip Back");
    EXPECT_EQ(last->getParamAsNumber(0), 3);
}

TEST_F(ShortcutEditor, ReturnAndEscapeMeanDoneWhichWritesNothingUnchanged)
{
    // With the file gone at the start, any write by Done would show as a file that exists.
    QFile::remove(mManager.file());
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        SCOPED_TRACE(key == Qt::Key_Escape ? "Escape" : "Return");
        EditShortcuts2Dialog editor;
        open(editor);
        editor.ShortcutList->setCurrentRow(0);
        // The keys go to a text field that has the focus, to check that Escape and Return reach
        // Done from there too and are not used up by the field.
        editor.NameField->setFocus();
        QTest::keyClick(editor.NameField, key);
        EXPECT_FALSE(editor.isVisible());
        EXPECT_FALSE(QFile::exists(mManager.file()));
        EXPECT_TRUE(mChanges.messages.empty());
    }
}

TEST_F(ShortcutEditor, RemoveWithOptionHeldDoesNotAsk)
{
    // The editor learns of held modifiers from this source, so the click itself needs no modifier.
    ModifierState::installSource([] { return InputCombo::Option; });
    EditShortcuts2Dialog editor;
    open(editor);
    const qint64 count = mManager.countShortcuts();
    editor.ShortcutList->setCurrentRow(0);
    QTest::mouseClick(editor.RemoveButton, Qt::LeftButton);
    EXPECT_TRUE(mResponder->requests().isEmpty());
    // The entry has left the manager before Done is pressed; what is still open is the write to
    // the file, hence the dirty flag.
    EXPECT_EQ(mManager.countShortcuts(), count - 1);
    EXPECT_TRUE(editor.isDirty());
}

TEST_F(ShortcutEditor, AFailedSaveSaysSoAndKeepsTheChanges)
{
    // The folder "gone" does not exist yet, so the file cannot be created and the save fails.
    mManager.setFile(mFolder.file(QStringLiteral("gone/shortcuts.json")));
    EditShortcuts2Dialog editor;
    open(editor);
    QTest::mouseClick(editor.AddButton, Qt::LeftButton);
    // Emptied so that the single request counted below is the notice of the failed save.
    mResponder->clear();
    QTest::mouseClick(editor.DoneButton, Qt::LeftButton);
    ASSERT_EQ(mResponder->requests().size(), 1);
    EXPECT_TRUE(mResponder->requests().front().message.startsWith(
        QStringLiteral("Your shortcuts could not be saved")));
    EXPECT_TRUE(editor.isVisible()) << "the editor stays, still holding the changes";
    EXPECT_TRUE(editor.isDirty());
    // Once the folder is there, Done saves.
    ASSERT_TRUE(QDir(mFolder.path()).mkdir(QStringLiteral("gone")));
    // This works because the editor stayed dirty. Had the failed save cleared the flag, Done would
    // close without writing, as it does when nothing was changed.
    QTest::mouseClick(editor.DoneButton, Qt::LeftButton);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_TRUE(QFile::exists(mManager.file()));
}

TEST_F(ShortcutEditor, ClearTriggerLeavesNoTrigger)
{
    const auto entry = mManager.getNthShortcut(1);
    entry->setTrigger(key(QStringLiteral("F8")));
    EditShortcuts2Dialog editor;
    open(editor);
    editor.ShortcutList->selectShortcut(entry.get());
    ASSERT_EQ(editor.currentItem(), entry.get());
    EXPECT_EQ(editor.TriggerDescription->text(), "F8");
    QTest::mouseClick(editor.ClearTriggerButton, Qt::LeftButton);
    EXPECT_EQ(editor.TriggerDescription->text(), "unassigned");
    // The entry itself has lost its trigger at this point, without waiting for Done.
    EXPECT_FALSE(entry->hasTrigger());
    EXPECT_TRUE(editor.isDirty());
}

// The capture opened from the editor asks about F9, which another shortcut holds, and the answer
// counts when the capture ends with OK. The cancelled case runs first and must leave everything as
// it was, because the second case needs F9 still taken to be asked again.
TEST_F(ShortcutEditor, DefineTriggerSettlesConflictsInTheCapture)
{
    const auto entry = mManager.getNthShortcut(1);
    const auto other = mManager.getNthShortcut(2);
    other->setTrigger(key(QStringLiteral("F9")));
    EditShortcuts2Dialog editor;
    open(editor);
    editor.ShortcutList->selectShortcut(entry.get());
    ASSERT_EQ(editor.currentItem(), entry.get());

    struct Case
    {
        const char* what;
        Qt::Key ending;
        bool taken;
    };
    for (const Case& c : {Case{"Reassign, then Cancel", Qt::Key_Escape, false},
                          Case{"Reassign, then OK", Qt::Key_Return, true}}) {
        SCOPED_TRACE(c.what);
        mResponder->press(DialogAnswer::Button::Action);
        mChanges.messages.clear();
        // Set up before the click that opens the capture, so that the keys are sent when it shows.
        // The ending key is copied into the callback, which therefore does not refer to the loop's
        // variable.
        whenModalShows([ending = c.ending](QWidget* capture) {
            capture->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(capture));
            QTest::keyClick(capture, Qt::Key_F9);
            QTest::keyClick(capture, ending);
        });
        QTest::mouseClick(editor.DefineTriggerButton, Qt::LeftButton);
        // The results are read after the capture has gone. Then the active modal window is the
        // editor, or there is none if the editor is not modal.
        ASSERT_TRUE(waitUntil([&] {
            return QApplication::activeModalWidget() == &editor ||
                   QApplication::activeModalWidget() == nullptr;
        }));
        if (c.taken) {
            EXPECT_EQ(other->trigger(), nullptr);
            EXPECT_EQ(entry->getTriggerLabel(), "F9");
            EXPECT_EQ(editor.TriggerDescription->text(), "F9");
            EXPECT_TRUE(editor.isDirty());
            // Moving F9 changes two shortcuts but sends one message, and sends it before Done is
            // pressed.
            EXPECT_EQ(mChanges.messages.size(), 1u);
        } else {
            EXPECT_EQ(other->getTriggerLabel(), "F9") << "the other shortcut keeps its trigger";
            EXPECT_NE(entry->getTriggerLabel(), "F9");
            EXPECT_FALSE(editor.isDirty());
            EXPECT_TRUE(mChanges.messages.empty());
        }
    }
    QTest::mouseClick(editor.DoneButton, Qt::LeftButton);
    const auto stored = readBack();
    // Both sides of the move have to reach the file: F9 on the first shortcut and no trigger on
    // the second. Otherwise the two would collide when the file is loaded again.
    EXPECT_EQ(stored->getNthShortcut(1)->getTriggerLabel(), "F9");
    EXPECT_FALSE(stored->getNthShortcut(2)->hasTrigger());
}

// Define Trigger on Advance One Frame, Ctrl+Q, OK, Done: the capture says Ctrl+Q is File > Quit's,
// the shortcut keeps its trigger, and nothing of Ctrl+Q reaches the file. A file edited by hand
// that holds it shows the trigger with the menu item that keeps it.
TEST_F(ShortcutEditor, QuitsKeyIsNotTakenByDefineTrigger)
{
    MenuModel menus;
    MenuKeys::installFrom(menus);
    const auto entry = entryTitled(QStringLiteral("Advance One Frame"));
    ASSERT_NE(entry, nullptr);
    // The label is remembered instead of written out, so the test does not depend on which trigger
    // this command starts with.
    const QString before = entry->getTriggerLabel();
    EditShortcuts2Dialog editor;
    open(editor);
    editor.ShortcutList->selectShortcut(entry.get());
    ASSERT_EQ(editor.currentItem(), entry.get());
    // After the refusal the capture is still open, so Return accepts the trigger it shows, which
    // is not Ctrl+Q.
    whenModalShows([](QWidget* capture) {
        capture->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(capture));
        QTest::keyClick(capture, Qt::Key_Q, Qt::ControlModifier);
        QTest::keyClick(capture, Qt::Key_Return);
    });
    QTest::mouseClick(editor.DefineTriggerButton, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] {
        return QApplication::activeModalWidget() == &editor || QApplication::activeModalWidget() == nullptr;
    }));
    ASSERT_EQ(mResponder->count(), 1);
    EXPECT_TRUE(mResponder->last().message.contains(QStringLiteral("(Ctrl+Q)")));
    EXPECT_TRUE(mResponder->last().message.contains(QStringLiteral("'File > Quit'")));
    EXPECT_EQ(entry->getTriggerLabel(), before);
    QTest::mouseClick(editor.DoneButton, Qt::LeftButton);
    // Looks for the key name in its quotes, so a letter q inside some other word does not count.
    EXPECT_FALSE(
        QString::fromUtf8(verbexa::test::readBytes(mManager.file())).contains(QStringLiteral("\"q\"")));

    // Put on the entry directly, which goes past the capture and its refusal. The editor then has
    // to show a trigger that could not have been chosen in it.
    entry->setTrigger(KeyCombo::fromKey(Qt::Key_Q, 0, Qt::ControlModifier, QString()));
    EditShortcuts2Dialog again;
    open(again);
    again.ShortcutList->selectShortcut(entry.get());
    EXPECT_EQ(again.TriggerDescription->text(), "Ctrl+Q (kept by the menu item File > Quit)");
}

TEST_F(ShortcutEditor, RemoveAsksThenRemoves)
{
    EditShortcuts2Dialog editor;
    open(editor);
    // This copy of the pointer keeps the entry alive after the manager has dropped it, so its
    // address can still be looked for in the list.
    const auto entry = editor.ShortcutList->getShortcut(0);
    const qint64 count = mManager.countShortcuts();
    editor.ShortcutList->setCurrentRow(0);
    // Cancel comes first, so the same row is still selected and can be removed by the second
    // click.
    mResponder->press(DialogAnswer::Button::Cancel);
    QTest::mouseClick(editor.RemoveButton, Qt::LeftButton);
    EXPECT_EQ(mManager.countShortcuts(), count);
    EXPECT_EQ(mResponder->requests().back().message,
              QStringLiteral("Are you sure you want to remove '") + entry->getTitle() + QStringLiteral("'?"));
    mResponder->press(DialogAnswer::Button::Action);
    QTest::mouseClick(editor.RemoveButton, Qt::LeftButton);
    EXPECT_EQ(mManager.countShortcuts(), count - 1);
    EXPECT_EQ(rowOf(*editor.ShortcutList, entry.get()), -1);
    // The selection does not move on to a neighbour after a removal. A second click on Remove
    // therefore cannot take another entry by accident.
    EXPECT_FALSE(editor.RemoveButton->isEnabled());
    EXPECT_EQ(editor.EditBox->title(), "No Item Selected");
    QTest::mouseClick(editor.DoneButton, Qt::LeftButton);
    EXPECT_EQ(readBack()->countShortcuts(), count - 1);
}

TEST_F(ShortcutEditor, SnippetsAreEditedOnTheirPage)
{
    EditShortcuts2Dialog editor;
    open(editor);
    editor.ShortcutFilterPopup->setCurrentIndex(1);
    QTest::mouseClick(editor.AddButton, Qt::LeftButton);
    ASSERT_NE(editor.currentItem(), nullptr);
    EXPECT_TRUE(editor.currentItem()->isSnippet());
    EXPECT_EQ(editor.EditBox->title(), "Edit Snippet");
    EXPECT_EQ(editor.EditPanel->currentIndex(), 1);
    EXPECT_EQ(editor.SnippetField->text(), "Inserted Text");
    // The new snippet starts out as "Inserted Text"; selecting it makes the typed text replace it.
    editor.SnippetField->selectAll();
    QTest::keyClicks(editor.SnippetField, QStringLiteral("At "));
    // The variable is found by its text, not by its place in the menu. Triggering it inserts at
    // the cursor, so "At " followed by "{$time}" gives "At {$time}".
    const auto entries = editor.snippetVariableMenu()->actions();
    const auto time = std::find_if(entries.begin(), entries.end(),
                                   [](const QAction* entry) { return entry->text() == "{$time}"; });
    // Guards the next line, which would otherwise dereference the end iterator.
    ASSERT_NE(time, entries.end());
    (*time)->trigger();
    EXPECT_EQ(editor.currentItem()->getParam(0).toString(), "At {$time}");
    QTest::mouseClick(editor.DoneButton, Qt::LeftButton);
    const auto stored = readBack();
    EXPECT_EQ(stored->getNthShortcut(stored->countShortcuts())->getParam(0).toString(), "At {$time}");
}

TEST_F(ShortcutEditor, ResetToFactoryDefaultsIsWrittenByDone)
{
    mManager.clear();
    // The set is cut down to one bare entry, so more than one afterwards can only come from the
    // factory set.
    mManager.add(std::make_shared<VX_Shortcut>());
    EditShortcuts2Dialog editor;
    open(editor);
    mResponder->press(DialogAnswer::Button::Action);
    QTest::mouseClick(editor.UseDefaultsButton, Qt::LeftButton);
    EXPECT_EQ(mResponder->requests().back().action.caption, "Reset");
    EXPECT_GT(mManager.countShortcuts(), 1);
    // The reset has already replaced the entries in the manager, but unlike a newly defined
    // trigger it is not announced until Done, which then sends a single message.
    EXPECT_TRUE(mChanges.messages.empty()) << "the reset is announced by Done";
    QTest::mouseClick(editor.DoneButton, Qt::LeftButton);
    EXPECT_EQ(mChanges.messages.size(), 1u);
    EXPECT_EQ(readBack()->countShortcuts(), mManager.countShortcuts());
}

TEST_F(ShortcutEditor, UnusableOlderShortcutsLeaveTheSetAlone)
{
    // Older preferences whose shortcuts are nothing the program can read, and the set kept where
    // the program keeps it.
    const verbexa::test::PrivateHome home;
    const QString config = home.configHome();
    ASSERT_TRUE(QDir().mkpath(config + QStringLiteral("/Verbexa")));
    ASSERT_TRUE(verbexa::test::writeBytes(config + QStringLiteral("/Verbexa/Verbexa Preferences"),
                                          "shortcuts_v2=not a shortcut at all\n"));
    // Makes sure that the program finds the planted preferences. Without them the test would no
    // longer be about shortcuts that cannot be read.
    ASSERT_FALSE(AppLocations::preferencesFileVersion2().isEmpty());
    mManager.setFile(AppLocations::shortcutsFile());
    ASSERT_EQ(mManager.save(), ShortcutManager::SaveResult::Saved);
    // The exact bytes are kept along with the count and the first title, so that a rewrite of the
    // file would show even if it held the same number of shortcuts.
    const QByteArray stored = verbexa::test::readBytes(mManager.file());
    const qint64 count = mManager.countShortcuts();
    const QString firstTitle = mManager.getNthShortcut(1)->getTitle();
    {
        EditShortcuts2Dialog editor;
        open(editor);
        mResponder->press(DialogAnswer::Button::Alternate); // "Older Shortcuts"
        QTest::mouseClick(editor.UseDefaultsButton, Qt::LeftButton);
        EXPECT_EQ(mManager.countShortcuts(), count);
        ASSERT_GT(mManager.countShortcuts(), 0);
        EXPECT_EQ(mManager.getNthShortcut(1)->getTitle(), firstTitle);
        EXPECT_EQ(verbexa::test::readBytes(mManager.file()), stored);
        // A failed import is not a change, so Done would have nothing to write.
        EXPECT_FALSE(editor.isDirty());
        ASSERT_FALSE(mResponder->requests().isEmpty());
        // The first request is the question with its three answers; the last is the notice that
        // follows when reading the older shortcuts fails.
        EXPECT_EQ(mResponder->requests().front().alternate.caption, "Older Shortcuts");
        EXPECT_EQ(mResponder->requests().back().message,
                  "The shortcuts of the older version could not be read.");
    }
}

} // namespace
