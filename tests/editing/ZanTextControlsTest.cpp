/*
 * Runs one set of checks on both ZanTextArea and ZanTextField: typing, erasing, clipboard commands
 * and the undo steps they leave. Keys go to the control, its manager keeps the actions in an
 * UndoHistory, and the Undo and Redo captions are read back through a MenuModel. A run of typing
 * and erasing is one step until something else, such as an arrow key or Select All, ends it.
 * Positions count characters, not UTF-16 units. The last tests use the controls directly, where
 * two are needed or only the area is meant.
 */
#include "editing/TextEditAction.h"
#include "editing/ZanTextArea.h"
#include "editing/ZanTextField.h"

#include "media/SystemBeep.h"
#include "menus/MenuModel.h"

#include "TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// One step of the worked example, by keys.
struct Step
{
    // Names the step in the message of a failed check.
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // From here on the fields hold the state expected once the key has been handled, with
    // positions in characters.
    const char* text;
    qint64 selectionStart;
    qint64 selectionLength;
    // Undo can change this as well, because a copy is an undoable step.
    const char* clipboard;
    const char* undoCaption;
    const char* redoCaption;
};

// Starts from "abcd" with the caret at 2 and "before" on the clipboard. The first four keys form
// one typing step: x comes and goes, b is erased and y takes its place, so one undo gives "abcd"
// with b selected and nothing more to undo. Undoing Cut leaves "aycd" on the clipboard because
// Copy had put it there. Undoing Copy brings back "before", which the paste then puts over the
// selected text, dropping both redo steps.
const Step kWorkedExample[] = {
    {"type x", Qt::Key_X, Qt::NoModifier, "abxcd", 3, 0, "before", "&Undo Typing", "Can't R&edo"},
    {"Backspace erases x", Qt::Key_Backspace, Qt::NoModifier, "abcd", 2, 0, "before", "&Undo Typing",
     "Can't R&edo"},
    {"Backspace erases b", Qt::Key_Backspace, Qt::NoModifier, "acd", 1, 0, "before", "&Undo Typing",
     "Can't R&edo"},
    {"type y", Qt::Key_Y, Qt::NoModifier, "aycd", 2, 0, "before", "&Undo Typing", "Can't R&edo"},
    {"Undo puts b back selected", Qt::Key_Z, Qt::ControlModifier, "abcd", 1, 1, "before", "Can't &Undo",
     "R&edo Typing"},
    {"Redo types y again", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "aycd", 2, 0, "before",
     "&Undo Typing", "Can't R&edo"},
    {"Select All", Qt::Key_A, Qt::ControlModifier, "aycd", 0, 4, "before", "&Undo Typing", "Can't R&edo"},
    {"Copy", Qt::Key_C, Qt::ControlModifier, "aycd", 0, 4, "aycd", "&Undo Copy", "Can't R&edo"},
    {"Cut", Qt::Key_X, Qt::ControlModifier, "", 0, 0, "aycd", "&Undo Cut", "Can't R&edo"},
    {"Undo Cut", Qt::Key_Z, Qt::ControlModifier, "aycd", 0, 4, "aycd", "&Undo Copy", "R&edo Cut"},
    {"Undo Copy gives the clipboard back", Qt::Key_Z, Qt::ControlModifier, "aycd", 0, 4, "before",
     "&Undo Typing", "R&edo Copy"},
    {"Paste over the selection", Qt::Key_V, Qt::ControlModifier, "before", 6, 0, "before", "&Undo Paste",
     "Can't R&edo"},
};

QString textOf(const char* text)
{
    return QString::fromUtf8(text);
}

// Runs the same checks on both kinds of control.
template <class Control> class ZanTextControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        control = std::make_unique<Control>();
        control->resize(300, 80);
        control->show();
        control->setFocus();
        // Set again for each test, since the clipboard outlives the control and would keep what
        // the last test left there.
        QApplication::clipboard()->setText(QStringLiteral("before"));
    }

    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(control.get(), key, modifiers);
    }
    void type(const char* keys) { QTest::keyClicks(control.get(), textOf(keys)); }
    QString undoCaption()
    {
        // Writes the control's present state into the model, so it has to come before each reading
        // of a caption.
        control->enableMenuItems(menus);
        return menus.item(QStringLiteral("EditUndo"))->text();
    }
    QString redoCaption()
    {
        control->enableMenuItems(menus);
        return menus.item(QStringLiteral("EditRedo"))->text();
    }
    // Read only; a test that sets the depth goes through manager() itself.
    const UndoHistory& history() const { return control->manager().history(); }

    MenuModel menus;
    std::unique_ptr<Control> control;
};

using Controls = ::testing::Types<ZanTextArea, ZanTextField>;
// Each TYPED_TEST of this suite is built once for every type in the list. The tests reach the
// fixture's members through this-> because their base class depends on that type.
TYPED_TEST_SUITE(ZanTextControlTest, Controls);

TYPED_TEST(ZanTextControlTest, TheWorkedExampleStepByStep)
{
    this->control->insert(QStringLiteral("abcd"));
    this->control->setSelection(2, 0);
    // The insertion above was recorded. Setting the depth empties the history, so the table starts
    // with nothing to undo, and 0 puts no limit on the steps that follow.
    this->control->manager().history().setUndoDepth(0);
    for (const Step& step : kWorkedExample) {
        SCOPED_TRACE(step.what);
        this->key(step.key, step.modifiers);
        EXPECT_EQ(this->control->wholeText(), textOf(step.text));
        EXPECT_EQ(this->control->selectionStart(), step.selectionStart);
        EXPECT_EQ(this->control->selectionLength(), step.selectionLength);
        EXPECT_EQ(QApplication::clipboard()->text(), textOf(step.clipboard));
        EXPECT_EQ(this->undoCaption(), textOf(step.undoCaption));
        EXPECT_EQ(this->redoCaption(), textOf(step.redoCaption));
    }
}

TYPED_TEST(ZanTextControlTest, BackspaceAtTheStartAndDeleteAtTheEndRecordNothing)
{
    // The control has no text yet, so neither key has anything to erase.
    this->key(Qt::Key_Backspace);
    this->key(Qt::Key_Delete);
    EXPECT_EQ(this->history().countActions(), 0);

    this->control->insert(QStringLiteral("ab"));
    this->control->setSelection(1, 0);
    this->control->manager().history().setUndoDepth(0);
    // The run erases back to the start and one key further, which erases nothing.
    this->key(Qt::Key_Backspace);
    this->key(Qt::Key_Backspace);
    EXPECT_EQ(this->control->wholeText(), QStringLiteral("b"));
    this->key(Qt::Key_End);
    this->key(Qt::Key_Delete);
    // Four keys leave one action: the first Backspace erased "a", the second found nothing in
    // front of the caret, End only moved it and Delete found nothing behind it.
    EXPECT_EQ(this->history().countActions(), 1);
    this->key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(this->control->wholeText(), QStringLiteral("ab"));
    // Undo selects the text it puts back, here the one character at position 0.
    EXPECT_EQ(this->control->selectionStart(), 0);
    EXPECT_EQ(this->control->selectionLength(), 1);
}

TYPED_TEST(ZanTextControlTest, AReadOnlyFieldRefusesCutPasteAndDeleteWithTheAlert)
{
    int beeps = 0;
    SystemBeep::setBeeper([&beeps] { ++beeps; });
    this->control->insert(QStringLiteral("fixed"));
    this->control->setReadOnly(true);
    // With the text selected, a refusal to cut or clear comes from the read-only state and not
    // from a lack of anything to remove.
    this->control->setSelection(0, 5);
    this->key(Qt::Key_X, Qt::ControlModifier);
    this->key(Qt::Key_V, Qt::ControlModifier);
    // True although nothing is cleared: the control has dealt with the item by refusing it.
    EXPECT_TRUE(this->control->handleMenuItem(QStringLiteral("EditClear")));
    EXPECT_TRUE(this->control->handleMenuItem(QStringLiteral("EditCut")));
    this->control->insert(QStringLiteral("more"));
    EXPECT_EQ(this->control->wholeText(), QStringLiteral("fixed"));
    // One alert for each refusal: the cut and paste keys, the two menu items and the insertion.
    // The single action counted below is the insertion made before the control became read-only.
    EXPECT_EQ(beeps, 5);
    EXPECT_EQ(this->history().countActions(), 1);
    // Copy stays allowed.
    this->key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("fixed"));
}

TYPED_TEST(ZanTextControlTest, AnArrowKeyEndsTheTypingStep)
{
    this->type("abc");
    this->key(Qt::Key_Left);
    // The caret now stands between b and c. Without a break here the five letters would be one
    // step, and the undo below would empty the control.
    this->type("de");
    EXPECT_EQ(this->control->wholeText(), QStringLiteral("abdec"));
    EXPECT_EQ(this->history().countActions(), 2);
    EXPECT_EQ(this->undoCaption(), QStringLiteral("&Undo Typing"));
    this->key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(this->control->wholeText(), QStringLiteral("abc"));
}

TYPED_TEST(ZanTextControlTest, UndoInTheMiddleOfTypingTakesTheWholeRunAndEndsRedoOnTheNextKey)
{
    this->type("hello");
    this->key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(this->control->wholeText(), QString());
    // The undone run still waits for a redo. The first new letter drops it, which leaves the
    // typing of x as the only action.
    this->type("x");
    EXPECT_EQ(this->redoCaption(), QStringLiteral("Can't R&edo"));
    EXPECT_EQ(this->history().countActions(), 1);
}

TYPED_TEST(ZanTextControlTest, WordDeletionIsOneStepOfTheManager)
{
    this->type("one two");
    // Erasing a whole word is captioned Clear and does not join the typing run, as a plain
    // Backspace does in the worked example. Undo therefore gives back "two" and leaves the typing
    // in place.
    this->key(Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(this->control->wholeText(), QStringLiteral("one "));
    EXPECT_EQ(this->undoCaption(), QStringLiteral("&Undo Clear"));
    this->key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(this->control->wholeText(), QStringLiteral("one two"));
}

TYPED_TEST(ZanTextControlTest, TheContextMenuOffersCutCopyAndPasteAsTheyApply)
{
    auto* data = new QMimeData;
    // The clipboard has data but no text and the control has no selection, so none of the three
    // commands applies.
    data->setData(QStringLiteral("image/png"), QByteArray("x"));
    QApplication::clipboard()->setMimeData(data);
    const auto menu = this->control->createContextMenu();
    const QList<QAction*> actions = menu->actions();
    // The entries are read by index below, so another number of them has to stop the test.
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Cut"));
    EXPECT_EQ(actions[1]->text(), QStringLiteral("Copy"));
    EXPECT_EQ(actions[2]->text(), QStringLiteral("Paste"));
    for (QAction* action : actions)
        EXPECT_FALSE(action->isEnabled());

    this->control->insert(QStringLiteral("word"));
    this->control->setSelection(0, 4);
    QApplication::clipboard()->setText(QStringLiteral("x"));
    // A second menu is made because the first one was built for the earlier state.
    const auto enabled = this->control->createContextMenu();
    for (QAction* action : enabled->actions())
        EXPECT_TRUE(action->isEnabled());
    enabled->actions()[0]->trigger();
    EXPECT_EQ(this->control->wholeText(), QString());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("word"));
}

TYPED_TEST(ZanTextControlTest, TheOwnerMayTakeAKeyFromTheManager)
{
    // Returning true keeps the key from being typed. The run goes on across it: a and b are still
    // one step.
    this->control->setKeyDownHandler([](QKeyEvent* event) { return event->key() == Qt::Key_Q; });
    this->type("aqb");
    EXPECT_EQ(this->control->wholeText(), QStringLiteral("ab"));
    EXPECT_EQ(this->history().countActions(), 1);
}

TYPED_TEST(ZanTextControlTest, APasteLeavesOutZeroWidthNoBreakSpaces)
{
    // One of them stands between the letters and one at the end, so dropping them at the edges
    // alone would not be enough.
    QApplication::clipboard()->setText(QStringLiteral("a\uFEFFb\uFEFF"));
    this->key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(this->control->wholeText(), QStringLiteral("ab"));
}

TYPED_TEST(ZanTextControlTest, PositionsCountCharactersAboveTheBasicPlaneOnce)
{
    const QString grin = QString::fromUcs4(U"\U0001F600");
    this->control->insert(grin + QStringLiteral("ab"));
    // Position 1 is just behind the face, although the face takes two UTF-16 units. Backspace has
    // to remove both of them, and undo has to put both back and select them.
    this->control->setSelection(1, 0);
    this->control->manager().history().setUndoDepth(0);
    this->key(Qt::Key_Backspace);
    EXPECT_EQ(this->control->wholeText(), QStringLiteral("ab"));
    this->key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(this->control->wholeText(), grin + QStringLiteral("ab"));
    EXPECT_EQ(this->control->selectedText(), grin);
}

TEST(ZanTextControls, TwoControlsKeepTheirOwnHistories)
{
    ZanTextArea first;
    ZanTextField second;
    first.show();
    second.show();
    first.setFocus();
    QTest::keyClicks(&first, QStringLiteral("one"));
    second.setFocus();
    QTest::keyClicks(&second, QStringLiteral("two"));
    // Both histories hold one typing step; the undo may reach only the one that belongs to the
    // control the key went to.
    QTest::keyClick(&second, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(second.text(), QString());
    EXPECT_EQ(first.text(), QStringLiteral("one"));
}

TEST(ZanTextControls, SelectAllInAnAreaClosesTheTypingStepFirst)
{
    ZanTextArea area;
    area.show();
    area.setFocus();
    QTest::keyClicks(&area, QStringLiteral("abc"));
    // Called directly and not through Ctrl+A, so closing the step is up to the method. If the step
    // stayed open, the x that replaces the selection would join "abc" and one undo would take both
    // away.
    area.SelectAll();
    EXPECT_FALSE(area.manager().typingOpen());
    QTest::keyClicks(&area, QStringLiteral("x"));
    EXPECT_EQ(area.text(), QStringLiteral("x"));
    QTest::keyClick(&area, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(area.text(), QStringLiteral("abc"));
    QTest::keyClick(&area, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(area.text(), QString());
}

TEST(ZanTextControls, AnAreaTakesReturnIntoTheTypingStep)
{
    ZanTextArea area;
    area.show();
    area.setFocus();
    QTest::keyClicks(&area, QStringLiteral("a"));
    // Return adds a line break to the open run, so the three keys make one action and a single
    // undo removes them all.
    QTest::keyClick(&area, Qt::Key_Return);
    QTest::keyClicks(&area, QStringLiteral("b"));
    EXPECT_EQ(area.text(), QStringLiteral("a\nb"));
    EXPECT_EQ(area.manager().history().countActions(), 1);
    QTest::keyClick(&area, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(area.text(), QString());
}

} // namespace
