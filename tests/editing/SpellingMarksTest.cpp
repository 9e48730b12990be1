/*
 * Checks which words get a spelling underline, that the underline never becomes part of the text,
 * and that a suggestion from the context menu corrects a word. The fixture installs an en_US
 * checker and shows a focused field with checking turned on; marks() then reads the underlines
 * back from the block layouts. Marks arrive some time after the text changes, so the tests wait
 * for those they expect, and let the event loop run for a while before looking for one that must
 * not come. Positions are in UTF-16 units, as in QTextDocument.
 */
#include "editing/SpellingMarks.h"
#include "editing/OverlayFormats.h"
#include "editing/TranscriptField.h"
#include "platform/EnchantSpellChecker.h"

#include "TestSupport.h"

#include <QAction>
#include <QMenu>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>

using verbexa::test::waitUntil;

namespace {

// One character but two UTF-16 units, so the text behind it shows whether positions are counted in
// units or in characters.
const QString kGrin = QString::fromUcs4(U"\U0001F600");

// The spelling marks of the field as (position, length) in the document.
QList<QPair<int, int>> marks(const TranscriptField& field)
{
    // A layout's ranges count from the start of their block, so the block's position is added to
    // turn them into document positions. Blocks are walked from the top, so the marks of an
    // earlier line come first.
    QList<QPair<int, int>> found;
    for (QTextBlock block = field.document()->begin(); block.isValid(); block = block.next())
        for (const auto& range :
             OverlayFormats::layerRanges(block.layout()->formats(), OverlayFormats::Spelling))
            found.append({block.position() + range.start, range.length});
    return found;
}

class SpellingMarksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The real American English dictionary, whatever the machine's language.
        const auto checker = std::make_shared<EnchantSpellChecker>(QStringLiteral("en_US"));
        // A fatal failure in SetUp keeps the test body from running, so a missing dictionary shows
        // up as this message and not as a wait that runs out.
        ASSERT_TRUE(checker->isAvailable()) << "the en_US Hunspell dictionary is missing";
        SpellChecker::install(checker);
        field = std::make_unique<TranscriptField>();
        field->resize(500, 300);
        field->show();
        field->setFocus();
        // Set outright, because a new field takes its first state from the autoSpellCheck
        // preference.
        field->setSpellCheckingEnabled(true);
    }

    std::unique_ptr<TranscriptField> field;
};

TEST_F(SpellingMarksTest, AMisspeltWordIsUnderlinedAndATimecodeNeverIs)
{
    const QString text = kGrin + QStringLiteral(" We recieve the tape [tapeq 00:00:05.00] today.\n"
                                                "[00:01:02.03] Nothing wrong here.");
    field->setPlainText(text);
    int changes = 0;
    // Connected after the text is set, so only later changes are counted.
    QObject::connect(field.get(), &QPlainTextEdit::textChanged, [&] { ++changes; });
    // The face takes units 0 and 1 and " We " takes 2 to 5, so the word starts at 6 and its mark
    // is (6, 7).
    const int misspelt = static_cast<int>(text.indexOf(QStringLiteral("recieve")));
    ASSERT_TRUE(waitUntil([&] { return !marks(*field).isEmpty(); }));
    EXPECT_EQ(marks(*field), (QList<QPair<int, int>>{{misspelt, 7}}))
        << "the word in the timecode is left alone";
    // The same word outside a timecode would be marked.
    EXPECT_EQ(field->spellingMarks().misspeltRanges(QStringLiteral("tapeq")),
              (QList<QPair<int, int>>{{0, 5}}));

    const QTextBlock block = field->document()->findBlock(misspelt);
    const auto ranges = OverlayFormats::layerRanges(block.layout()->formats(), OverlayFormats::Spelling);
    // first() below needs a list that is not empty, so a wrong size has to stop the test.
    ASSERT_EQ(ranges.size(), 1);
    EXPECT_EQ(ranges.first().format.underlineStyle(), QTextCharFormat::WaveUnderline);

    // A format over the text, never an edit.
    EXPECT_EQ(field->toPlainText(), text);
    // setPlainText leaves a document that is unmodified and has no undo steps, so either one
    // showing up here would come from the marking.
    EXPECT_FALSE(field->document()->isModified());
    EXPECT_FALSE(field->document()->isUndoAvailable());
    EXPECT_EQ(changes, 0);

    qint64 start = 0;
    qint64 length = 0;
    // Unit 9 lies inside the word. The two out parameters give the whole word back, not just the
    // part behind the position.
    EXPECT_TRUE(field->spellingMarks().misspeltWordAt(misspelt + 3, start, length));
    EXPECT_EQ(start, misspelt);
    EXPECT_EQ(length, 7);
    EXPECT_FALSE(field->spellingMarks().misspeltWordAt(text.indexOf(QStringLiteral("tapeq")), start, length));
}

TEST_F(SpellingMarksTest, TypedWordsAreCheckedAndTheToggleClearsTheMarks)
{
    field->setPlainText(QStringLiteral("[00:00:01.00] Fine words."));
    field->moveCursor(QTextCursor::End);
    QTest::keyClicks(field.get(), QStringLiteral(" Wrnogly typed"));
    const int at = static_cast<int>(field->toPlainText().indexOf(QStringLiteral("Wrnogly")));
    // The first text is 25 units long and a space follows it, so the word starts at 26. Waiting
    // for the exact list passes over anything marked while the words are half typed.
    ASSERT_TRUE(waitUntil([&] { return marks(*field) == QList<QPair<int, int>>{{at, 7}}; }));

    field->setSpellCheckingEnabled(false);
    // There is no wait here: the marks must be gone when the call returns.
    EXPECT_TRUE(marks(*field).isEmpty());
    QTest::keyClicks(field.get(), QStringLiteral(" xqzzv"));
    // Without this pause a check that was still to come would have had no chance to run, and the
    // missing mark would prove little.
    QTest::qWait(50);
    EXPECT_TRUE(marks(*field).isEmpty()) << "nothing is checked while the toggle is off";

    field->setSpellCheckingEnabled(true);
    const int second = static_cast<int>(field->toPlainText().indexOf(QStringLiteral("xqzzv")));
    // Turning checking on takes up the text already there, including the word typed while it was
    // off. The wait is on the size alone, so the comparison below can print both lists if they
    // differ; it expects (26, 7) and (40, 5).
    ASSERT_TRUE(waitUntil([&] { return marks(*field).size() == 2; }));
    EXPECT_EQ(marks(*field), (QList<QPair<int, int>>{{at, 7}, {second, 5}}));
}

TEST_F(SpellingMarksTest, ASuggestionFromTheContextMenuCorrectsTheWord)
{
    field->setPlainText(kGrin + QStringLiteral(" I recieve it."));
    const int at = static_cast<int>(field->toPlainText().indexOf(QStringLiteral("recieve")));
    ASSERT_TRUE(waitUntil([&] { return !marks(*field).isEmpty(); }));
    // A cursor of the test's own: it only finds the point where the word is drawn and leaves the
    // field's caret where it is.
    QTextCursor cursor(field->document());
    cursor.setPosition(at + 2);
    const auto menu = field->createContextMenu(field->cursorRect(cursor).center());
    ASSERT_FALSE(menu->actions().isEmpty());
    QAction* fix = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == QStringLiteral("receive"))
            fix = action;
    // The action is dereferenced below, so a missing suggestion has to stop the test.
    ASSERT_NE(fix, nullptr);
    bool offersAdd = false;
    for (QAction* action : menu->actions())
        offersAdd = offersAdd || action->text() == QStringLiteral("Add to Dictionary");
    EXPECT_TRUE(offersAdd);
    fix->trigger();
    EXPECT_EQ(field->toPlainText(), kGrin + QStringLiteral(" I receive it."));
    // Unlike a mark, the correction is an edit, and it has its own name in the undo history.
    EXPECT_EQ(field->undoActionName(), QStringLiteral("Spelling Correction"));
    ASSERT_TRUE(waitUntil([&] { return marks(*field).isEmpty(); }));
}

// Find, go-to, Ctrl+End and Page Down move the view through the field's own scrolling, which sets
// the scroll bar with its signals blocked: the lines they bring into view are checked all the same.
TEST_F(SpellingMarksTest, LinesBroughtIntoViewWithoutTheScrollBarAreChecked)
{
    QStringList lines;
    for (int i = 0; i < 600; ++i)
        lines.append(
            QStringLiteral("[00:00:%1.00] Fine words on this line.").arg(i % 60, 2, 10, QLatin1Char('0')));
    lines[300] = QStringLiteral("[00:05:00.00] A line in the middle we recieve.");
    lines[599] = QStringLiteral("[00:09:59.00] The last line holds a wrnog word.");
    field->setPlainText(lines.join(QLatin1Char('\n')));
    const QString text = field->toPlainText();
    const int middle = static_cast<int>(text.indexOf(QStringLiteral("recieve")));
    const int last = static_cast<int>(text.indexOf(QStringLiteral("wrnog")));
    // Compares only the start of a mark, so it answers for one word whatever else is marked.
    const auto marked = [&](int at) {
        const QList<QPair<int, int>> found = marks(*field);
        return std::any_of(found.begin(), found.end(),
                           [at](const QPair<int, int>& mark) { return mark.first == at; });
    };
    // The pause gives the check of the first visible lines time to run. If the middle line were
    // marked already, the wait after the caret moves would prove nothing.
    QTest::qWait(100);
    ASSERT_FALSE(marked(middle)) << "the middle line is not in view yet";

    // What Find and Go to do: the caret set far away, the view following it.
    QTextCursor cursor(field->document());
    cursor.setPosition(middle);
    field->setTextCursor(cursor);
    field->ensureCursorVisible();
    EXPECT_TRUE(waitUntil([&] { return marked(middle); })) << "a line reached by moving the caret";

    QTest::keyClick(field.get(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([&] { return marked(last); })) << "the last line, reached with Ctrl+End";
}

} // namespace
