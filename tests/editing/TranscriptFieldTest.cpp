/*
 * Drives a shown TranscriptField by keys, menu items and direct calls, and checks its text, caret,
 * undo steps and menu state. Text put in by the program becomes a named undo step while typing
 * makes steps without a name, and much of the checking is about where one step ends and the next
 * begins. Positions come in two kinds: ModePoints counts UTF-16 units, as QTextCursor does, and
 * ModeCharacters counts a character above U+FFFF once. The clipboard and the beeper are shared by
 * the whole process, so a test that uses one of them sets it first.
 */
#include "editing/TranscriptField.h"

#include "media/SystemBeep.h"
#include "menus/MenuModel.h"
#include "settings/AppPreferences.h"
#include "settings/InstalledPreferences.h"

#include "TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace {

// Two UTF-16 units but one character, which makes the two ways of counting positions give
// different numbers.
const QString kGrin = QString::fromUcs4(U"\U0001F600");

class TranscriptFieldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A new field for each test starts without text or undo steps. It is shown and focused so
        // that simulated keys reach it as they would in a window.
        field = std::make_unique<TranscriptField>();
        field->resize(400, 300);
        field->show();
        field->setFocus();
    }

    void type(const char* keys) { QTest::keyClicks(field.get(), QString::fromUtf8(keys)); }
    void undo() { field->undo(); }
    QString text() const { return field->text(); }

    std::unique_ptr<TranscriptField> field;
};

TEST_F(TranscriptFieldTest, AnInsertionIsOneNamedStepApartFromTheTypingAroundIt)
{
    type("ab");
    field->insert(QStringLiteral("[00:00:01.00]"));
    EXPECT_EQ(field->undoActionName(), QStringLiteral("Insert"));
    type("cd");
    EXPECT_EQ(text(), QStringLiteral("ab[00:00:01.00]cd"));
    // The last step is now the typing of "cd", which has no name. Had it joined the insertion, the
    // undo below would take both away.
    EXPECT_TRUE(field->undoActionName().isEmpty());

    undo();
    EXPECT_EQ(text(), QStringLiteral("ab[00:00:01.00]"));
    EXPECT_EQ(field->undoActionName(), QStringLiteral("Insert"));
    undo();
    EXPECT_EQ(text(), QStringLiteral("ab"));
    EXPECT_EQ(field->redoActionName(), QStringLiteral("Insert"));
    undo();
    EXPECT_EQ(text(), QString());
    // The first redo brings back "ab" and the second the insertion, with the caret behind it: 2
    // units plus the 13 of the timecode make 15.
    field->redo();
    field->redo();
    EXPECT_EQ(text(), QStringLiteral("ab[00:00:01.00]"));
    EXPECT_EQ(field->textCursor().position(), 15);
}

TEST_F(TranscriptFieldTest, TypingAfterAnInsertionGroupsAsUsual)
{
    field->insert(QStringLiteral("X"));
    type("abc");
    // The insertion is closed off from what follows but does not split it: one undo takes all
    // three letters.
    undo();
    EXPECT_EQ(text(), QStringLiteral("X"));
}

// Modifier and movement keys change no text: right after a program insertion they must not
// report a change either, or the window would take the saved document for an edited one and ask
// about unsaved changes when the user presses Ctrl+Q.
TEST_F(TranscriptFieldTest, KeysThatTypeNothingAfterAnInsertionReportNoChange)
{
    type("ab");
    field->insert(QStringLiteral("[00:00:01.00]"));
    // The step count and the connection below both come after the insertion, so only what the keys
    // do is measured.
    const int steps = field->document()->availableUndoSteps();
    int changes = 0;
    QObject::connect(field.get(), &ModeAwareTextArea::subTextChange, field.get(), [&changes] { ++changes; });
    for (const Qt::Key key : {Qt::Key_Control, Qt::Key_Shift, Qt::Key_End, Qt::Key_Left, Qt::Key_Home})
        QTest::keyClick(field.get(), key);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(field->document()->availableUndoSteps(), steps);
    EXPECT_EQ(text(), QStringLiteral("ab[00:00:01.00]"));

    // Typing after them is still a step of its own.
    QTest::keyClick(field.get(), Qt::Key_End);
    // Home left the caret in front of the text; the End key puts it back so that the letters go
    // behind the timecode.
    type("cd");
    EXPECT_GT(changes, 0);
    undo();
    EXPECT_EQ(text(), QStringLiteral("ab[00:00:01.00]"));
}

TEST_F(TranscriptFieldTest, AnEmptyInsertionRemovesTheSelectionAsOneStep)
{
    type("hello world");
    // Start 5 and length 6 select " world", the last part of the 11 characters.
    field->setSelection(5, 6, ModeAwareTextArea::ModeCharacters);
    field->insert(QString());
    EXPECT_EQ(text(), QStringLiteral("hello"));
    EXPECT_EQ(field->undoActionName(), QStringLiteral("Insert"));
    // One undo restores only the removed part, because the typing before it is a separate step.
    undo();
    EXPECT_EQ(text(), QStringLiteral("hello world"));

    // With a bare caret nothing changes and no step is added.
    field->setSelection(2, 0, ModeAwareTextArea::ModeCharacters);
    // The steps are compared as well as the text, because a step that changes nothing would still
    // cost the user an undo.
    const int steps = field->document()->availableUndoSteps();
    field->insert(QString());
    EXPECT_EQ(field->document()->availableUndoSteps(), steps);
    EXPECT_EQ(text(), QStringLiteral("hello world"));
}

TEST_F(TranscriptFieldTest, AReplacedRangeTakesTheCharactersGivenInCharacterPositions)
{
    // In characters the face is 0, the space 1 and the timecode 2 to 14, hence the range (2, 13).
    // In units each position behind the face is one higher.
    field->setText(kGrin + QStringLiteral(" [00:00:01.00] x"));
    // The caret stands in the timecode; the window replaces the whole of it.
    field->replaceRange(2, 13, ModeAwareTextArea::ModeCharacters, QStringLiteral("[00:00:02.00]"),
                        QStringLiteral("Insert"));
    EXPECT_EQ(text(), kGrin + QStringLiteral(" [00:00:02.00] x"));
    // The caret ends behind the new text: 2 + 13 = 15 in characters, and 16 in the cursor's units
    // because the face takes two.
    EXPECT_EQ(field->getSelectionStart(ModeAwareTextArea::ModeCharacters), 15);
    EXPECT_EQ(field->textCursor().position(), 16);
}

TEST_F(TranscriptFieldTest, StyledDataIsPastedAsPlainText)
{
    // The clipboard takes ownership of the data, so nothing deletes it here. Both forms hold the
    // same words, so only the character format can tell which one was pasted.
    auto* data = new QMimeData;
    data->setHtml(QStringLiteral("<b>bold</b> <i>words</i>"));
    data->setText(QStringLiteral("bold words"));
    QApplication::clipboard()->setMimeData(data);

    QTest::keyClick(field.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(text(), QStringLiteral("bold words"));
    EXPECT_EQ(field->undoActionName(), QStringLiteral("Paste"));
    // Looks at the first fragment, where the HTML would have put its bold word.
    const QTextCharFormat format = field->document()->firstBlock().begin().fragment().charFormat();
    EXPECT_NE(format.fontWeight(), QFont::Bold);
    EXPECT_FALSE(format.fontItalic());

    // Through the menu as well.
    EXPECT_TRUE(field->handleMenuItem(QStringLiteral("EditPaste")));
    // The first paste left the caret behind its text, so the second one follows directly.
    EXPECT_EQ(text(), QStringLiteral("bold wordsbold words"));
}

TEST_F(TranscriptFieldTest, PastingWithoutTextChangesNothingAndIsHandled)
{
    type("keep");
    auto* data = new QMimeData;
    // Only an image type is set: the clipboard has data but no text to offer. The menu item must
    // still report that it was handled.
    data->setData(QStringLiteral("image/png"), QByteArray("not text"));
    QApplication::clipboard()->setMimeData(data);
    EXPECT_TRUE(field->handleMenuItem(QStringLiteral("EditPaste")));
    EXPECT_EQ(text(), QStringLiteral("keep"));
}

TEST_F(TranscriptFieldTest, SelectAllCountsCharactersAboveTheBasicPlaneAsTwoUnits)
{
    // One unit for each letter and two for the face make 4 units, against 3 characters.
    field->setText(QStringLiteral("a") + kGrin + QStringLiteral("b"));
    EXPECT_TRUE(field->handleMenuItem(QStringLiteral("EditSelectAll")));
    EXPECT_EQ(field->textCursor().selectionStart(), 0);
    EXPECT_EQ(field->textCursor().selectionEnd(), 4);
    EXPECT_EQ(field->getSelectionLength(ModeAwareTextArea::ModePoints), 4);
    EXPECT_EQ(field->getSelectionLength(ModeAwareTextArea::ModeCharacters), 3);
    EXPECT_EQ(field->selectedText(), QStringLiteral("a") + kGrin + QStringLiteral("b"));
}

TEST_F(TranscriptFieldTest, UndoAndRedoAreLeftToTheView)
{
    // False tells the caller that the field has not taken the item. An item it does take returns
    // true even when nothing changes, as the paste without text shows.
    EXPECT_FALSE(field->handleMenuItem(QStringLiteral("EditUndo")));
    EXPECT_FALSE(field->handleMenuItem(QStringLiteral("EditRedo")));
    EXPECT_FALSE(field->hasMenuHandler(QStringLiteral("EditCut")));
}

TEST_F(TranscriptFieldTest, TheUndoCaptionNamesAProgramStep)
{
    MenuModel menus;
    field->insert(QStringLiteral("x"));
    // Puts the name of the last step into the Undo item of the model passed in. The ampersand in
    // the caption marks the access key.
    field->enableMenuItems(menus);
    EXPECT_EQ(menus.item(QStringLiteral("EditUndo"))->text(), QStringLiteral("&Undo Insert"));
}

TEST_F(TranscriptFieldTest, SpellCheckingStartsFromThePreferenceAndTogglesOneFieldOnly)
{
    // Both fields exist before the item is used, so a toggle that reached other fields would show
    // in this one.
    TranscriptField other;
    EXPECT_TRUE(field->spellCheckingEnabled());
    EXPECT_TRUE(field->handleMenuItem(QStringLiteral("TranscriptCheckSpelling")));
    EXPECT_FALSE(field->spellCheckingEnabled());
    EXPECT_TRUE(other.spellCheckingEnabled());

    MenuModel menus;
    // Each call writes the state of its own field into the same model, so the check mark follows
    // the field that was asked last.
    field->enableMenuItems(menus);
    EXPECT_FALSE(menus.item(QStringLiteral("TranscriptCheckSpelling"))->isChecked());
    other.enableMenuItems(menus);
    EXPECT_TRUE(menus.item(QStringLiteral("TranscriptCheckSpelling"))->isChecked());
    // The menu item leaves the preference as it was. The preference in turn decides the state of a
    // field made later, as the one below shows.
    EXPECT_TRUE(InstalledPreferences::get().autoSpellCheck());

    InstalledPreferences::get().setAutoSpellCheck(false);
    TranscriptField fresh;
    EXPECT_FALSE(fresh.spellCheckingEnabled());
}

TEST_F(TranscriptFieldTest, AReadOnlyFieldRefusesProgramInsertionsWithTheAlert)
{
    int beeps = 0;
    SystemBeep::setBeeper([&beeps] { ++beeps; });
    field->setText(QStringLiteral("locked"));
    // The text goes in first; from here on an insertion must leave it alone and sound the alert
    // once.
    field->setReadOnly(true);
    field->insert(QStringLiteral("x"));
    EXPECT_EQ(text(), QStringLiteral("locked"));
    EXPECT_EQ(beeps, 1);
}

TEST_F(TranscriptFieldTest, TheFieldHasItsInsetAndStartingFont)
{
    EXPECT_EQ(field->document()->documentMargin(), TranscriptField::TextInset);
    EXPECT_EQ(field->font().pointSize(), 12);
    // Counting starts out in UTF-16 units, which is why the tests that want whole characters name
    // ModeCharacters in the call.
    EXPECT_EQ(field->unicodeMode(), ModeAwareTextArea::ModePoints);
}

} // namespace
