/*
 * Checks that the timecodes written in a transcript can be moved by an amount of time, first
 * through the rewriter directly and then through the dialog that asks for the amount. The rewriter
 * finds timecodes in the text, shifts them and writes them back in the document's rate, brackets
 * and frame style. Tests of the dialog give it a target and a formatter before using its controls,
 * and the last one runs the whole command in its modal loop.
 */
#include "DialogTestSupport.h"

#include "TestSupport.h"

#include "controls/CP_PushButton.h"
#include "timecode/ui/TimeCodeField.h"
#include "window/AdjustTimesDialog.h"
#include "window/TimecodeRewriter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTimer>

#include <gtest/gtest.h>

using namespace verbexa::test;

namespace {

// Counts in units of 1/600 second, so 10 becomes 6000 units. A negative count gives the amount for
// moving timecodes back.
TimeCode seconds(qint64 count)
{
    return TimeCode(count * 600, 600);
}

// Gives each test a new document with its field at 30 frames a second; tests that need another
// rate or style set it themselves.
class AdjustTimesDialogTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        target = std::make_unique<DocumentFieldTarget>();
        target->document.setTimecodeFPS(30);
    }

    TranscriptField& field() { return target->field; }
    void setText(const QString& text) { field().setText(text); }
    // Selects the text from the first occurrence of `from` for `length` characters.
    void selectFrom(const QString& from, qint64 length)
    {
        // The position found in the string is converted to the field's own character count before
        // selecting, since the two can differ for the kGrin that starts the texts.
        const qsizetype points = field().text().indexOf(from);
        // A failure here leaves this helper only; the test that called it carries on with the old
        // selection.
        ASSERT_GE(points, 0);
        const qint64 start = field().getCounter().codepointToCharacter(points);
        field().setSelection(start, length, ModeAwareTextArea::ModeCharacters);
    }
    // Goes straight to the rewriter with the document's current rate, so these tests do not depend
    // on the dialog.
    void adjust(const TimeCode& amount, bool selectionOnly)
    {
        TimecodeRewriter::adjustField(field(), amount, target->document.timecodeFPS(), *target,
                                      selectionOnly);
    }

    std::unique_ptr<DocumentFieldTarget> target;
};

TEST_F(AdjustTimesDialogTest, EveryTimecodeMovesInTheDocumentsStyleAndOneUndoRestoresTheText)
{
    // One row sets the document's style, moves the text by amount seconds and names the result. In
    // the row with the negative rate the frames follow a semicolon.
    struct Case
    {
        qint64 rate;
        const char* wrapper;
        bool omitFrames;
        qint64 amount;
        const char* before;
        const char* after;
    };
    // Some rows pin down edge cases: 5 s less 10 s becomes -00:00:05.00, with the sign inside the
    // brackets. An amount of zero still rewrites {00:00:05.00} as [00:00:05.00]. The row with
    // "(x)" and frames left out turns [00:00:01.00] plus 5 s into (00:00:06).
    const Case cases[] = {
        {30, "[x]", false, 10, " a [00:01:00.00] b\n[00:01:00.00] c", " a [00:01:10.00] b\n[00:01:10.00] c"},
        {30, "[x]", false, -10, " a [00:00:05.00] b", " a [-00:00:05.00] b"},
        {30, "[x]", false, 5, " [00:00:01.15] and [00:00:02.00]", " [00:00:06.15] and [00:00:07.00]"},
        {30, "[x]", false, -5, " [00:00:06.15] and [00:00:07.00]", " [00:00:01.15] and [00:00:02.00]"},
        {30, "[x]", false, 0, " {00:00:05.00} text", " [00:00:05.00] text"},
        {25, "[x]", false, 5, " [00:00:01.24] x", " [00:00:06.24] x"},
        {-29, "[x]", false, 60, " [00:00:59;29] x", " [00:01:59;29] x"},
        {30, "(x)", true, 5, " [00:00:01.00] x", " (00:00:06) x"},
        {30, "[x]", false, 5, " no timecodes here", " no timecodes here"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        // The style is set before the adjustment because the rewriter writes timecodes in the
        // document's style, whatever style they were found in.
        target->document.setTimecodeFPS(c.rate);
        target->document.setTimecodeFormat(QString::fromLatin1(c.wrapper));
        target->document.setTimecodeOmitFrames(c.omitFrames);
        const QString before = kGrin + QString::fromUtf8(c.before);
        setText(before);
        adjust(seconds(c.amount), false);
        EXPECT_EQ(field().text(), kGrin + QString::fromUtf8(c.after));
        EXPECT_EQ(field().undoActionName(), QStringLiteral("Insert"));
        // One undo must bring back the complete text, also in the rows where two timecodes moved.
        field().undo();
        EXPECT_EQ(field().text(), before);
    }
}

TEST_F(AdjustTimesDialogTest, SelectionOnlyMovesTheTimecodesInsideTheSelection)
{
    const QString text = kGrin + QStringLiteral(" [00:00:01.00] a [00:00:02.00] b [00:00:03.00] c");
    setText(text);
    // 13 characters are the second timecode with both its brackets, so the selection touches
    // neither neighbour.
    selectFrom(QStringLiteral("[00:00:02.00]"), 13);
    adjust(seconds(10), true);
    EXPECT_EQ(field().text(), kGrin + QStringLiteral(" [00:00:01.00] a [00:00:12.00] b [00:00:03.00] c"));

    // A caret selects nothing, so nothing changes.
    setText(text);
    // Position 3 lies just inside the first timecode's bracket, so even a caret within a timecode
    // must not pick it up.
    field().setSelection(3, 0, ModeAwareTextArea::ModeCharacters);
    adjust(seconds(10), true);
    EXPECT_EQ(field().text(), text);
}

TEST_F(AdjustTimesDialogTest, ASelectionThatCutsATimecodeTakesTheWholeTimecode)
{
    // Unbracketed times count, so a piece of a timecode would read as a timecode of its own.
    target->document.setTimecodeAllowUnbracketed(true);
    const QString text = kGrin + QStringLiteral(" [00:00:05.00] x [00:00:10.00] y");
    // A selection given by the text it starts at and its length in characters.
    struct Case
    {
        const char* from;
        qint64 length;
    };
    // The end inside the second timecode; the start inside the first; both.
    const Case cases[] = {{"[00:00:05.00]", 22}, {"00:05.00]", 25}, {"0:05.00]", 18}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        setText(text);
        // The timecodes fill characters 2 to 15 and 18 to 31, ends excluded, with kGrin counted as
        // one. The three selections run from 2 to 24, from 6 to 31 and from 7 to 25, so each cuts
        // at least one timecode and must still move both.
        selectFrom(QString::fromLatin1(c.from), c.length);
        adjust(seconds(5), true);
        EXPECT_EQ(field().text(), kGrin + QStringLiteral(" [00:00:10.00] x [00:00:15.00] y"));
        field().undo();
        EXPECT_EQ(field().text(), text);
    }
    // Ranges hold a start and a length. 5 with 17 ends at 22, inside the second timecode; widened
    // to whole timecodes it starts at 2 and ends at 31, which is a length of 29.
    const TimecodeRewriter::Range whole =
        TimecodeRewriter::wholeTimecodes(text, TimecodeRewriter::Range{5, 17}, 30, *target);
    EXPECT_EQ(whole, (TimecodeRewriter::Range{2, 29}));
}

TEST_F(AdjustTimesDialogTest, OpensWithAddAndTheFieldInTheDocumentsFormat)
{
    AdjustTimesDialog dialog;
    dialog.setTarget(&target->field, target.get());
    dialog.setFormatter(target->formatter());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Adjust Timecodes"));
    EXPECT_EQ(dialog.size(), QSize(480, 223));
    EXPECT_EQ(dialog.addSubtractPopup()->currentText(), QStringLiteral("Add"));
    EXPECT_EQ(dialog.addSubtractPopup()->itemText(1), QStringLiteral("Subtract"));
    EXPECT_FALSE(dialog.selectionOnly()->isChecked());
    EXPECT_EQ(dialog.selectionOnly()->text(), QStringLiteral("Adjust Selection Only"));
    EXPECT_EQ(dialog.adjustField()->text(), QStringLiteral("00:00:00.00"));
    EXPECT_TRUE(dialog.adjustButton()->isEnabled());
    EXPECT_TRUE(dialog.adjustButton()->isDefault());

    // Text that does not read as a timecode disables the button, so an amount that means nothing
    // cannot be applied.
    dialog.adjustField()->setText(QStringLiteral("nonsense:"));
    EXPECT_FALSE(dialog.adjustButton()->isEnabled());
    dialog.adjustField()->setText(QStringLiteral("00:00:10.00"));
    EXPECT_TRUE(dialog.adjustButton()->isEnabled());
    // Entry 1 is Subtract. The field keeps its positive 10 seconds and the sign comes from the
    // popup, giving -10 seconds.
    dialog.addSubtractPopup()->setCurrentIndex(1);
    EXPECT_EQ(dialog.getAdjustmentTime().compare(seconds(-10)), 0);
}

TEST_F(AdjustTimesDialogTest, CancelLeavesTheTranscriptAndItsUndoAlone)
{
    const QString text = kGrin + QStringLiteral(" [00:00:05.00]");
    setText(text);
    // Taken after setText(), so that steps the preparation may have added are not blamed on the
    // dialog.
    const int steps = field().document()->availableUndoSteps();
    AdjustTimesDialog dialog;
    dialog.setTarget(&target->field, target.get());
    dialog.setFormatter(target->formatter());
    // A valid amount is entered on purpose: it is the cancelling, not an empty amount, that must
    // keep the text unchanged.
    dialog.adjustField()->setText(QStringLiteral("00:00:10.00"));
    dialog.reject();
    EXPECT_EQ(field().text(), text);
    EXPECT_EQ(field().document()->availableUndoSteps(), steps);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(AdjustTimesDialogTest, TheCommandRunsTheDialogModallyAndAdjustsOnAdjust)
{
    setText(kGrin + QStringLiteral(" [00:00:05.00] x"));
    bool seen = false;
    // Must be scheduled before the command is called, because that call blocks in the dialog's own
    // event loop; the timer fires inside that loop and plays the user.
    QTimer::singleShot(100, [&] {
        auto* dialog = qobject_cast<AdjustTimesDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // Set only once the dialog was found, so the check after the call notices a dialog that
        // never appeared.
        seen = true;
        // The whole amount is selected on opening, so typing replaces it.
        EXPECT_EQ(dialog->adjustField()->selectedText(), dialog->adjustField()->text());
        dialog->adjustField()->setText(QStringLiteral("00:00:05.00"));
        dialog->addSubtractPopup()->setCurrentIndex(1);
        dialog->adjustButton()->click();
    });
    // Returns after the click above has closed the dialog; 5 s less 5 s leaves 00:00:00.00.
    AdjustTimesDialog::adjustTimesInField(target->field, *target, target->formatter());
    EXPECT_TRUE(seen);
    EXPECT_EQ(field().text(), kGrin + QStringLiteral(" [00:00:00.00] x"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
