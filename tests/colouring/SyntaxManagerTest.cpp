/*
 * Drives a small SyntaxManager subclass over a real editor and checks its states, its line
 * records, its time budget and the colours that reach the text. A scene sets the text, then either
 * repeated updateField calls or parseImmediately bring the manager from Invalid to UpdatingLines,
 * and further updateField calls paint the pending lines until it is Complete. The budget tests put
 * a stepping clock in place after the parse, so that the painting alone is measured against it.
 * Offsets come in two units throughout: points are UTF-16 units, and characters count an emoji
 * once.
 */
#include "colouring/SyntaxManager.h"
#include "ColouringSupport.h"
#include "colouring/PlainTextSyntaxField.h"
#include "core/RuntimeException.h"

#include <QSignalSpy>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <iterator>
#include <random>

using namespace verbexa::test;

namespace {

const QColor kRun(0x12, 0x34, 0x56);

// Colours the first three characters of every line, parsing on the main thread; a test may make
// each pass's fixed costs take time on the clock.
class FirstWordManager : public SyntaxManager
{
public:
    explicit FirstWordManager(SyntaxField& field, qint64 kind = MainThread) : SyntaxManager(field)
    {
        threadType = kind;
    }
    // The worker has to stop here and not in the base destructor: by then this class's part is
    // gone, and a parse still running could no longer reach its parseLine.
    ~FirstWordManager() override { stopWorker(); }

    using SyntaxManager::clampFieldPosition;
    const QStringList& lines() const { return mLines; }

    // Not owned, and null by default, in which case the start of a pass costs no extra time.
    SteppingClock* clock = nullptr;
    double passStartCostMs = 0;
    int parsedLines = 0;

protected:
    // The run starts at the line's offset in the whole text, not at 0. A line of fewer than three
    // points gets no run but still counts as parsed.
    void parseLine(LineRecord& record) override
    {
        ++parsedLines;
        if (record.lengthPoints >= 3)
            record.addRun(SyntaxRun(record.offsetPoints, 3, kRun));
        record.parsed = true;
    }
    void updateStart() override
    {
        if (clock != nullptr)
            clock->advance(passStartCostMs);
    }
};

// Joined without a final line feed, so a count of 3 gives exactly three lines, each long enough to
// receive a run.
QString numberedLines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(QStringLiteral("abc line %1").arg(i));
    return lines.join(QLatin1Char('\n'));
}

// The order of the members matters: the field is built on the editor and the manager on the field,
// and destruction in reverse order ends the manager while both still exist.
struct Scene
{
    explicit Scene(const QString& text, qint64 kind = SyntaxManager::MainThread)
        : editor(makeEditor()), field(*editor), manager(field, kind)
    {
        editor->setPlainText(text);
    }
    std::unique_ptr<QPlainTextEdit> editor;
    PlainTextSyntaxField field;
    FirstWordManager manager;
};

TEST(SyntaxManager, MainThreadParseLaunchesAndFinishesInOneStep)
{
    Scene scene(numberedLines(3));
    // The first call already parses, as the records show, but leaves the state at PendingThread.
    // The second takes the result over and paints all three lines, and the third finds nothing
    // pending and reports Complete.
    scene.manager.updateField(200);
    EXPECT_EQ(scene.manager.state(), SyntaxManager::PendingThread);
    EXPECT_FALSE(scene.manager.getThreadProcessing());
    ASSERT_EQ(scene.manager.lineRecords().size(), 3U);
    scene.manager.updateField(200);
    EXPECT_EQ(scene.manager.state(), SyntaxManager::UpdatingLines);
    EXPECT_TRUE(scene.manager.pendingLines().isEmpty());
    scene.manager.updateField(200);
    EXPECT_EQ(scene.manager.state(), SyntaxManager::Complete);
    EXPECT_EQ(colourAt(*scene.editor, 0), kRun);
}

TEST(SyntaxManager, TextChangesInvalidateOrOutdate)
{
    Scene scene(numberedLines(3));
    scene.manager.handleTextChanged();
    EXPECT_EQ(scene.manager.state(), SyntaxManager::Invalid);
    scene.manager.updateField(200);
    scene.manager.updateField(200);
    scene.manager.updateField(200);
    ASSERT_EQ(scene.manager.state(), SyntaxManager::Complete);
    scene.manager.handleTextChanged();
    EXPECT_EQ(scene.manager.state(), SyntaxManager::Invalid);
    // Goes from Invalid to UpdatingLines in one call, without a stop at PendingThread; repeating
    // it changes nothing.
    scene.manager.parseImmediately();
    EXPECT_EQ(scene.manager.state(), SyntaxManager::UpdatingLines);
    scene.manager.parseImmediately();
    EXPECT_EQ(scene.manager.state(), SyntaxManager::UpdatingLines);
}

// The parse's lines are the text cut at each line feed, as QString::split cuts it: empty lines,
// a line feed at either end and surrogate pairs included.
TEST(SyntaxManager, TheLinesAreTheTextSplitAtItsLineFeeds)
{
    const QString pieces[] = {QStringLiteral("\n"), QStringLiteral("ab"), QStringLiteral("\U0001F600"),
                              QStringLiteral(" [00:01:02.03] "), QStringLiteral("\n\n")};
    std::mt19937 random(37);
    for (int round = 0; round < 300; ++round) {
        QString text;
        const int count = static_cast<int>(random() % 12);
        for (int i = 0; i < count; ++i)
            text += pieces[random() % std::size(pieces)];
        Scene scene(text);
        scene.manager.parseImmediately();
        // Splitting an empty string would give a list with one empty line, whereas the manager
        // holds no lines for an empty text.
        const QStringList expected = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
        EXPECT_EQ(scene.manager.lines(), expected) << text.toStdString();
    }
}

TEST(SyntaxManager, LineRecordsCountBothUnitsAndAlwaysOneLine)
{
    // Braces, because with parentheses this would declare a function. The empty text still gets
    // one record of length 0, and that one line is pending.
    Scene empty{QString()};
    empty.manager.parseImmediately();
    ASSERT_EQ(empty.manager.lineRecords().size(), 1U);
    EXPECT_EQ(empty.manager.lineRecords()[0].lengthPoints, 0);
    EXPECT_EQ(empty.manager.pendingLines().count(), 1);

    Scene astral(QStringLiteral("\U0001F600x\nabc\n"));
    astral.manager.parseImmediately();
    const auto& records = astral.manager.lineRecords();
    // The final line feed opens a third, empty line. The second starts after the emoji, the x and
    // the line feed: 3 characters, but 2 + 1 + 1 = 4 points.
    ASSERT_EQ(records.size(), 3U);
    EXPECT_EQ(records[1].offsetChars, 3);
    EXPECT_EQ(records[1].offsetPoints, 4);
    EXPECT_EQ(records[2].lengthPoints, 0);
}

// The field's own separators (a line separator inside a paragraph, the paragraph ends) each count
// as one line feed of the parsed text; nothing else in the text changes.
TEST(SyntaxManager, TheFieldsSeparatorsReadAsLineFeeds)
{
    Scene scene{QString()};
    QTextCursor cursor(scene.editor->document());
    cursor.insertText(QStringLiteral("\U0001F600 a"));
    // U+2027 and U+202A are the direct neighbours of the two separators U+2028 and U+2029, so a
    // replaced range one too wide on either side would show here.
    cursor.insertText(QString(QChar(QChar::LineSeparator)) + QStringLiteral("b\u2027\u202A"));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("c"));
    EXPECT_EQ(scene.manager.getContents(), QStringLiteral("\U0001F600 a\nb\u2027\u202A\nc"));
    scene.manager.parseImmediately();
    const auto& records = scene.manager.lineRecords();
    ASSERT_EQ(records.size(), 3U);
    // The first line has 4 points (the emoji's two, a space, a letter) and its separator makes 5;
    // in characters that is 4. The second line's 3 points and its separator lead to 9.
    EXPECT_EQ(records[1].offsetPoints, 5);
    EXPECT_EQ(records[1].offsetChars, 4);
    EXPECT_EQ(records[2].offsetPoints, 9);
}

TEST(SyntaxManager, PositionToLineSearchesTheRecords)
{
    Scene scene(QStringLiteral("abcde\nfgh"));
    scene.manager.parseImmediately();
    EXPECT_EQ(scene.manager.positionToLine(-4), 0);
    EXPECT_EQ(scene.manager.positionToLine(3), 0);
    EXPECT_EQ(scene.manager.positionToLine(6), 0);
    EXPECT_EQ(scene.manager.positionToLine(8), 1);
    EXPECT_EQ(scene.manager.positionToLine(500), 1);
}

TEST(SyntaxManager, QueriesAndTheCachedLengthOutsideAPass)
{
    EXPECT_EQ(SyntaxManager::stateDisplay(0), QStringLiteral("Invalid"));
    EXPECT_EQ(SyntaxManager::stateDisplay(1), QStringLiteral("Pending Thread"));
    EXPECT_EQ(SyntaxManager::stateDisplay(2), QStringLiteral("Thread Outdated"));
    EXPECT_EQ(SyntaxManager::stateDisplay(3), QStringLiteral("Updating Lines"));
    EXPECT_EQ(SyntaxManager::stateDisplay(4), QStringLiteral("Complete"));
    EXPECT_EQ(SyntaxManager::stateDisplay(5), QString());
    // The count is of UTF-16 units: U+FFFF fits in one, the emoji takes two.
    EXPECT_EQ(SyntaxManager::countCodepoints(QString()), 0);
    EXPECT_EQ(SyntaxManager::countCodepoints(QString(QChar(0xFFFF))), 1);
    EXPECT_EQ(SyntaxManager::countCodepoints(QStringLiteral("\U0001F600")), 2);
    EXPECT_EQ(SyntaxManager::countCodepoints(QStringLiteral("a\U0001F600")), 3);

    Scene scene(numberedLines(3));
    scene.manager.parseImmediately();
    scene.manager.updateField(200);
    // A pass has just ended, so this also shows that the position cannot be clamped with what that
    // pass left behind. The catch block is there to check the message and number as well as the
    // type.
    try {
        scene.manager.clampFieldPosition(3);
        ADD_FAILURE() << "no exception outside a pass";
    } catch (const RuntimeException& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Do not call this method outside of .updateLines()"));
        EXPECT_EQ(error.errorNumber(), 0);
    }
}

// The budget rules, with the clock stepping a fixed time at every reading.
TEST(SyntaxManagerBudget, VisibleLinesAreAlwaysPaintedAndMayUseUpTheBudget)
{
    Scene scene(numberedLines(1000));
    scene.manager.parseImmediately();
    const LineRange visible = scene.manager.calcVisibleLineRange();
    ASSERT_EQ(visible.startLine, 0);
    ASSERT_GT(visible.endLine, 3);
    ASSERT_LT(visible.endLine, 50);

    // Each reading moves the clock 300 ms, past the budget of 200 at once. The visible lines are
    // painted all the same, up to and including endLine, and not one line beyond.
    SteppingClock clock(300);
    scene.manager.updateField(200);
    EXPECT_EQ(scene.manager.pendingLines().count(), 1000 - visible.count());
    EXPECT_TRUE(lineHasColours(*scene.editor, static_cast<int>(visible.endLine)));
    EXPECT_FALSE(lineHasColours(*scene.editor, static_cast<int>(visible.endLine + 1)));
}

TEST(SyntaxManagerBudget, WithNothingVisiblePendingOtherLinesGetAQuarterOfTheBudget)
{
    Scene scene(numberedLines(1000));
    scene.manager.parseImmediately();
    SteppingClock clock(300);
    scene.manager.updateField(200);
    // Taken once the visible lines are done, so the later difference counts other lines only.
    const qint64 pending = scene.manager.pendingLines().count();

    // The next pass finds the visible lines done and spends 190 ms on its fixed costs: the other
    // lines get 50 ms from there, one millisecond each on this clock.
    clock.stepMs = 1;
    scene.manager.clock = &clock;
    scene.manager.passStartCostMs = 190;
    scene.manager.updateField(200);
    // The quarter, 200 / 4 = 50 ms, runs from the end of the fixed costs. Counted from the start
    // of the pass, the 190 ms would have used it up; holding to the full 200 would leave only 10.
    EXPECT_EQ(pending - scene.manager.pendingLines().count(), 49);
    EXPECT_EQ(scene.manager.state(), SyntaxManager::UpdatingLines);
}

TEST(SyntaxManagerBudget, ABudgetOfZeroPaintsEverything)
{
    Scene scene(numberedLines(1000));
    scene.manager.parseImmediately();
    // With steps of 300 ms any real limit would be exceeded at once, so a zero that meant "no
    // time" would leave lines pending.
    SteppingClock clock(300);
    scene.manager.updateField(0);
    EXPECT_TRUE(scene.manager.pendingLines().isEmpty());
    EXPECT_EQ(scene.manager.state(), SyntaxManager::Complete);
    EXPECT_TRUE(lineHasColours(*scene.editor, 999));
}

TEST(SyntaxManagerBudget, StyleChangeRepaintsTheVisibleLinesAtOnce)
{
    Scene scene(numberedLines(1000));
    scene.manager.parseImmediately();
    scene.manager.updateField(0);
    ASSERT_EQ(scene.manager.state(), SyntaxManager::Complete);
    SteppingClock clock(300);
    // No updateField follows: the call itself repaints what is visible and leaves the rest pending
    // for later passes.
    scene.manager.handleStyleChanged();
    EXPECT_EQ(scene.manager.state(), SyntaxManager::UpdatingLines);
    const LineRange visible = scene.manager.calcVisibleLineRange();
    EXPECT_EQ(scene.manager.pendingLines().count(), 1000 - visible.count());
}

// Painting is no edit: nothing enters the undo history, the document stays unmodified, and no
// change of the contents is announced.
TEST(SyntaxManagerStyling, ColoursAreNoEdit)
{
    Scene scene(numberedLines(200));
    QTextDocument* document = scene.editor->document();
    // The spies start after the scene has set its text, so that change is not counted.
    QSignalSpy contents(document, &QTextDocument::contentsChange);
    QSignalSpy text(scene.editor.get(), &QPlainTextEdit::textChanged);
    scene.manager.parseImmediately();
    scene.manager.updateField(0);
    scene.manager.handleStyleChanged();
    scene.manager.updateField(0);
    EXPECT_EQ(scene.manager.state(), SyntaxManager::Complete);
    EXPECT_TRUE(lineHasColours(*scene.editor, 199));
    EXPECT_EQ(contents.count(), 0);
    EXPECT_EQ(text.count(), 0);
    EXPECT_FALSE(document->isModified());
    EXPECT_EQ(document->availableUndoSteps(), 0);
}

TEST(SyntaxManagerStyling, ColoursMoveWithTypingInTheirLine)
{
    Scene scene(QStringLiteral("abc def\nabc"));
    QTextCursor cursor(scene.editor->document());
    scene.manager.parseImmediately();
    scene.manager.updateField(0);
    ASSERT_EQ(colourAt(*scene.editor, 0), kRun);
    cursor.setPosition(0);
    cursor.insertText(QStringLiteral("xy"));
    // The run covered 0 to 2 and now covers 2 to 4: the inserted letters stay plain, and so does
    // the space at 5.
    EXPECT_FALSE(colourAt(*scene.editor, 0).isValid());
    EXPECT_EQ(colourAt(*scene.editor, 2), kRun);
    EXPECT_EQ(colourAt(*scene.editor, 4), kRun);
    EXPECT_FALSE(colourAt(*scene.editor, 5).isValid());
    // Typing inside a coloured stretch drops its colour until the next parse.
    cursor.setPosition(3);
    cursor.insertText(QStringLiteral("q"));
    // The whole run goes, including the letter before the insertion.
    EXPECT_FALSE(colourAt(*scene.editor, 2).isValid());
    // A new line keeps what stood before the edit in the first half.
    cursor.setPosition(10);
    cursor.insertText(QStringLiteral("\n"));
    EXPECT_EQ(scene.editor->toPlainText(), QStringLiteral("xyaqbc def\n\nabc"));
    // Position 10 was the end of the first line, so the break leaves an empty line at 11 and moves
    // the last line to 12, where its colour has come along.
    EXPECT_EQ(colourAt(*scene.editor, 12), kRun);
    // Undo takes back the text only.
    while (scene.editor->document()->isUndoAvailable())
        scene.editor->document()->undo();
    EXPECT_EQ(scene.editor->toPlainText(), QStringLiteral("abc def\nabc"));
    // The run dropped by typing does not return with the old text, since colours are not part of
    // the undo history.
    EXPECT_FALSE(colourAt(*scene.editor, 0).isValid());
}

} // namespace
