/*
 * Drives the find window with simulated keys and clicks and checks the window, the search options
 * and the searched field behind it. The fixture chains the three: the options get the field, the
 * window gets the options, and dialogs go to a scripted responder that shows nothing. A test edits
 * the window's fields, triggers a button or key, then reads the outcome from the window, the field
 * or the options.
 */
#include "editing/FindWindow.h"

#include "ScriptedDialogResponder.h"
#include "core/DialogResponder.h"
#include "editing/SearchOptions.h"
#include "editing/TranscriptField.h"
#include "editing/ZanTextArea.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class FindWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DialogResponder::install(responder);
        field.setText(QStringLiteral("one two one"));
        options.setField(&field);
        window.show();
        window.setOptions(&options);
    }

    // The order of these members matters: they are destroyed in reverse, so the window goes before
    // the options it was given, and the options before their field.
    std::shared_ptr<ScriptedDialogResponder> responder = std::make_shared<ScriptedDialogResponder>();
    TranscriptField field;
    SearchOptions options;
    FindWindow window;
};

TEST_F(FindWindowTest, TheButtonsFollowTheFindText)
{
    EXPECT_FALSE(window.findNextButton()->isEnabled());
    QTest::keyClicks(window.replaceText(), QStringLiteral("x"));
    EXPECT_FALSE(window.replaceAllButton()->isEnabled());
    QTest::keyClicks(window.findText(), QStringLiteral("o"));
    EXPECT_TRUE(window.findNextButton()->isEnabled());
    EXPECT_TRUE(window.replaceButton()->isEnabled());
    QTest::keyClick(window.findText(), Qt::Key_Backspace);
    EXPECT_FALSE(window.findNextButton()->isEnabled());
    field.setReadOnly(true);
    // The key typed after the switch to read-only gives the buttons an occasion to change; the
    // test does not show that the switch alone updates them. Finding stays possible, replacing
    // does not.
    QTest::keyClicks(window.findText(), QStringLiteral("o"));
    EXPECT_TRUE(window.findNextButton()->isEnabled());
    EXPECT_FALSE(window.replaceButton()->isEnabled());
}

TEST_F(FindWindowTest, ReturnFindsAndOptionReturnInsertsALineEndAsOneStep)
{
    window.findText()->setFocus();
    QTest::keyClicks(window.findText(), QStringLiteral("ab"));
    QTest::keyClick(window.findText(), Qt::Key_Return, Qt::AltModifier);
    QTest::keyClicks(window.findText(), QStringLiteral("c"));
    EXPECT_EQ(window.findText()->text(), QStringLiteral("ab\nc"));
    EXPECT_TRUE(window.isVisible());
    // Undo takes back the typing after the line end, then the line end, then the first typing.
    QTest::keyClick(window.findText(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window.findText()->text(), QStringLiteral("ab\n"));
    QTest::keyClick(window.findText(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window.findText()->text(), QStringLiteral("ab"));

    window.findText()->setText(QStringLiteral("two"));
    // Plain Return searches and closes the window, unlike Return with Alt above, which left it
    // open.
    QTest::keyClick(window.findText(), Qt::Key_Return);
    EXPECT_EQ(field.selectedText(), QStringLiteral("two"));
    EXPECT_FALSE(window.isVisible());
}

// Alt and a label's letter go to its field with the whole text selected, so what is typed next
// replaces the old search instead of going in front of it.
TEST_F(FindWindowTest, TheLabelLettersSelectTheirFieldsWholeText)
{
    options.setFindString(QStringLiteral("one"));
    options.setReplaceString(QStringLiteral("two"));
    window.setOptions(&options);
    window.activateWindow();
    // Keyboard focus and the label letters need an active window, so the test stops here if the
    // window system does not grant it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    struct Case
    {
        Qt::Key letter;
        ZanTextArea* field;
        ZanTextArea* other;
        const char* typed;
    } cases[] = {
        {Qt::Key_N, window.findText(), window.replaceText(), "three"},
        {Qt::Key_P, window.replaceText(), window.findText(), "four"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Focus starts in the other field and the selection short of the whole text, so both the
        // move and the full selection must come from the letter.
        c.other->setFocus();
        c.field->setSelectionRange(1, 0);
        const QString before = c.field->text();
        QTest::keyClick(window.focusWidget(), c.letter, Qt::AltModifier);
        ASSERT_EQ(window.focusWidget(), c.field);
        EXPECT_EQ(c.field->selectedText(), before);
        QTest::keyClicks(c.field, QString::fromLatin1(c.typed));
        EXPECT_EQ(c.field->text(), QString::fromLatin1(c.typed));
        // The selection closed the field's typing step: one Undo brings the old text back.
        QTest::keyClick(c.field, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(c.field->text(), before);
    }
}

TEST_F(FindWindowTest, CancelKeepsTheOldSettingsAndCloseSavesTheNew)
{
    options.setFindString(QStringLiteral("one"));
    window.setOptions(&options);
    window.findText()->setText(QStringLiteral("two"));
    window.cancelButton()->click();
    EXPECT_EQ(options.getFindString(), QStringLiteral("one"));
    window.show();
    // The text is entered anew, so the check on Close does not rest on what the window shows after
    // a cancelled edit.
    window.findText()->setText(QStringLiteral("two"));
    window.startAtTop()->setChecked(true);
    window.closeButton()->click();
    EXPECT_EQ(options.getFindString(), QStringLiteral("two"));
    EXPECT_TRUE(options.getStartAtTop());
}

TEST_F(FindWindowTest, ReplaceAllClosesAfterItsNote)
{
    window.findText()->setText(QStringLiteral("one"));
    window.replaceText()->setText(QStringLiteral("1"));
    // No answer is queued, so the responder answers the note as closed and the click runs through
    // to the end. "one two one" holds two matches, hence the 2 in the message.
    window.replaceAllButton()->click();
    EXPECT_EQ(field.text(), QStringLiteral("1 two 1"));
    EXPECT_EQ(responder->last().message, QStringLiteral("Replaced 2 instances."));
    EXPECT_FALSE(window.isVisible());
}

} // namespace
