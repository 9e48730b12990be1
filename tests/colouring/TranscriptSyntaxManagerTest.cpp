/*
 * Checks that timecodes in an editor are found on a worker thread and painted on the main thread
 * without the painting counting as an edit. The Scene tests drive the manager by hand: updateField
 * launches a parse, getThreadProcessing turns false when the worker is done, and a further
 * updateField collects the result and paints. An edit is passed on through handleTextChanged,
 * which outdates a running parse. Each parse that succeeds publishes its index in the window's
 * holder, and the tests compare that index with the colours in the editor.
 */
#include "colouring/TranscriptSyntaxManager.h"
#include "ColouringSupport.h"
#include "TestSupport.h"
#include "colouring/PlainTextSyntaxField.h"
#include "colouring/TranscriptColouring.h"
#include "core/RuntimeException.h"
#include "settings/AppPreferences.h"
#include "settings/InstalledPreferences.h"
#include "transcript/TranscriptDOM.h"

#include <QApplication>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace verbexa::test;

namespace {

const QColor kBlue(0x00, 0x00, 0xB0);
const QColor kRed(0xB0, 0x00, 0x00);

// A manager whose parse fails as often as it is told to.
class FailingManager : public TranscriptSyntaxManager
{
public:
    using TranscriptSyntaxManager::TranscriptSyntaxManager;
    // The worker may be inside the override below, and once this destructor is done a virtual call
    // would reach the base version. Stopping it here keeps the override and the counter alive
    // while it can use them.
    ~FailingManager() override { stopWorker(); }
    int failures = 0;

protected:
    void parseLinesArray() override
    {
        if (failures > 0) {
            --failures;
            throw RuntimeException(QStringLiteral("no memory for the index"));
        }
        TranscriptSyntaxManager::parseLinesArray();
    }
};

template <typename Manager = TranscriptSyntaxManager> struct Scene
{
    explicit Scene(const QString& text) : editor(makeEditor()), field(*editor), manager(field, window)
    {
        editor->setPlainText(text);
    }
    // Runs update steps, waiting out each parse, until the manager is complete.
    void colourFully()
    {
        // The cap turns a manager that never completes into a failure instead of an endless loop;
        // 100 steps is the limit.
        for (int step = 0; step < 100 && !manager.updateComplete(); ++step) {
            ASSERT_TRUE(waitUntil([&] { return !manager.getThreadProcessing(); }));
            manager.updateField(0);
        }
        ASSERT_TRUE(manager.updateComplete());
    }
    // Gives -1 while no index has been published, which keeps that case apart from an index with 0
    // timecodes.
    qint64 indexedSpans() const
    {
        const auto dom = window.holder->current();
        return dom == nullptr ? -1 : dom->spanCount();
    }
    // Members are built in this order and destroyed in reverse, so the manager goes before the
    // field and the window it was given.
    ColouringWindow window;
    std::unique_ptr<QPlainTextEdit> editor;
    PlainTextSyntaxField field;
    Manager manager;
};

void append(QPlainTextEdit& editor, const QString& text)
{
    QTextCursor cursor(editor.document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
}

TEST(TranscriptColouring, ATranscriptOf200TimecodesIsColouredWithoutBecomingAnEdit)
{
    ColouringWindow window;
    auto editor = makeEditor();
    TranscriptColouring colouring(*editor, window);
    QSignalSpy contents(editor->document(), &QTextDocument::contentsChange);
    editor->setPlainText(timecodeLines(200));
    EXPECT_TRUE(colouring.styleTimer().isActive());
    // setPlainText itself reports a change, so the spy is emptied here and what it counts later
    // comes from colouring alone.
    contents.clear();
    for (int tick = 0; tick < 50 && colouring.styleTimer().isActive(); ++tick) {
        ASSERT_TRUE(waitUntil([&] { return !colouring.manager().getThreadProcessing(); }));
        colouring.styleTick();
    }
    EXPECT_FALSE(colouring.styleTimer().isActive());
    EXPECT_TRUE(colouring.manager().updateComplete());
    EXPECT_EQ(contents.count(), 0);
    EXPECT_FALSE(editor->document()->isModified());
    EXPECT_EQ(editor->document()->availableUndoSteps(), 0);
    const auto dom = window.holder->current();
    ASSERT_NE(dom, nullptr);
    ASSERT_EQ(dom->spanCount(), 200);
    for (const TranscriptTimeSpanRef& span : dom->spans()) {
        EXPECT_EQ(colourAt(*editor, span->offsetChars()), kBlue);
        EXPECT_EQ(colourAt(*editor, span->offsetChars() + span->getTimeLengthPoints() - 1), kBlue);
        EXPECT_FALSE(colourAt(*editor, span->offsetChars() + span->getTimeLengthPoints()).isValid());
    }
    EXPECT_FALSE(window.calledOffMainThread);
}

// Points count UTF-16 units and the emoji takes two of them, so with the space after it the first
// timecode starts at point 3, though at character 2. Its 13 points cover 3 to 15; point 17 is
// already in the next word, and the second timecode starts at point 21.
TEST(TranscriptSyntaxManager, RunsFollowTheTimecodesInBothUnits)
{
    Scene scene(QStringLiteral("\U0001F600 [00:00:01.00] and [00:00:02.00]\n\nplain"));
    scene.colourFully();
    const auto& records = scene.manager.lineRecords();
    ASSERT_EQ(records.size(), 3U);
    ASSERT_EQ(records[0].runs.size(), 2U);
    EXPECT_EQ(records[0].runs[0].startPoints, 3);
    EXPECT_EQ(records[0].runs[0].lengthPoints, 13);
    EXPECT_EQ(colourAt(*scene.editor, 3), kBlue);
    EXPECT_FALSE(colourAt(*scene.editor, 17).isValid());
    EXPECT_EQ(colourAt(*scene.editor, 21), kBlue);
    EXPECT_TRUE(records[2].runs.empty());
    EXPECT_EQ(scene.indexedSpans(), 2);
}

TEST(TranscriptSyntaxManager, UnbracketedTimecodesCountOnlyWhenTheDocumentAllowsThem)
{
    for (const bool allowed : {false, true}) {
        Scene scene(QStringLiteral("at 00:01:02.03 here"));
        // Set before the first update step, because a parse works with the settings of its launch.
        scene.window.document.setTimecodeAllowUnbracketed(allowed);
        scene.colourFully();
        EXPECT_EQ(scene.indexedSpans(), allowed ? 1 : 0);
        EXPECT_EQ(colourAt(*scene.editor, 3).isValid(), allowed);
    }
}

TEST(TranscriptSyntaxManager, StyleChangesRepaintWithoutANewIndex)
{
    Scene scene(timecodeLines(5));
    scene.colourFully();
    // Kept for the last check: the very same object must still be in the holder, which an equal
    // timecode count would not prove.
    const auto dom = scene.window.holder->current();
    InstalledPreferences::get().setTimecodeColoring(false);
    scene.manager.handleStyleChanged();
    EXPECT_EQ(scene.manager.state(), SyntaxManager::UpdatingLines);
    // The colour is gone with no update step in between, so handleStyleChanged has to repaint the
    // visible lines itself.
    EXPECT_FALSE(colourAt(*scene.editor, 0).isValid());
    InstalledPreferences::get().setTimecodeColoring(true);
    InstalledPreferences::get().setTimecodeColorName(QStringLiteral("red"));
    scene.manager.handleStyleChanged();
    EXPECT_EQ(colourAt(*scene.editor, 0), kRed);
    EXPECT_EQ(scene.window.holder->current(), dom);
}

// Many more lines than the layout hears of at once, the view in the middle of them: the visible
// lines and then the others from the top are painted, and the edit that follows is reported as
// nothing but itself.
TEST(TranscriptSyntaxManager, APassOverManyLinesLeavesTheNextEditReportedAsItself)
{
    Scene scene(QStringLiteral("\U0001F600 ") + timecodeLines(3000));
    scene.editor->verticalScrollBar()->setValue(scene.editor->verticalScrollBar()->maximum() / 2);
    // Lets the scrolling take effect before the first visible line is read; the test means nothing
    // unless that line is far below the top.
    QApplication::processEvents();
    ASSERT_GT(scene.editor->cursorForPosition(QPoint(0, 0)).blockNumber(), 1000);
    QSignalSpy contents(scene.editor->document(), &QTextDocument::contentsChange);
    scene.colourFully();
    EXPECT_EQ(contents.count(), 0);
    EXPECT_FALSE(scene.editor->document()->isModified());
    EXPECT_EQ(scene.editor->document()->availableUndoSteps(), 0);
    const auto dom = scene.window.holder->current();
    ASSERT_NE(dom, nullptr);
    ASSERT_EQ(dom->spanCount(), 3000);
    for (const TranscriptTimeSpanRef& span : dom->spans()) {
        // Past the emoji every position in points is one more than in characters.
        const qint64 points = span->offsetChars() + (span->offsetChars() > 0 ? 1 : 0);
        ASSERT_EQ(colourAt(*scene.editor, points), kBlue) << span->offsetChars();
        ASSERT_FALSE(colourAt(*scene.editor, points + span->getTimeLengthPoints()).isValid());
    }

    const QTextBlock middle = scene.editor->document()->findBlockByNumber(2000);
    QTextCursor cursor(middle);
    cursor.movePosition(QTextCursor::EndOfBlock);
    const int at = cursor.position();
    cursor.insertText(QStringLiteral("x"));
    ASSERT_EQ(contents.count(), 1);
    // The signal carries the position, the characters removed and the characters added: here the
    // insertion point, 0 and 1. A wider range would mean that painted lines were reported along
    // with the edit.
    EXPECT_EQ(contents.at(0).at(0).toInt(), at);
    EXPECT_EQ(contents.at(0).at(1).toInt(), 0);
    EXPECT_EQ(contents.at(0).at(2).toInt(), 1);
}

// The worker's state machine, with each worker held back before its parse.
TEST(TranscriptSyntaxManagerThreads, AnEditDuringAParseOutdatesItAndItsResultIsNeverPainted)
{
    Scene scene(timecodeLines(3));
    scene.manager.debugThreadDelay = 200;
    scene.manager.updateField(200);
    EXPECT_EQ(scene.manager.state(), SyntaxManager::PendingThread);
    EXPECT_TRUE(scene.manager.getThreadProcessing());
    append(*scene.editor, QStringLiteral("\n[00:09:00.00] more"));
    scene.manager.handleTextChanged();
    EXPECT_EQ(scene.manager.state(), SyntaxManager::ThreadOutdated);
    // A step taken while the outdated worker still runs leaves the state alone; the next parse
    // waits for this one to end.
    scene.manager.updateField(200);
    EXPECT_EQ(scene.manager.state(), SyntaxManager::ThreadOutdated);
    ASSERT_TRUE(waitUntil([&] { return !scene.manager.getThreadProcessing(); }));
    // The outdated parse still publishes its index, of the 3 timecodes before the edit; what it
    // must not do is colour the editor.
    EXPECT_EQ(scene.indexedSpans(), 3);
    // This step drops the outdated result and launches a parse of the new text, so position 0 is
    // still uncoloured after it.
    scene.manager.updateField(200);
    EXPECT_EQ(scene.manager.state(), SyntaxManager::PendingThread);
    EXPECT_FALSE(colourAt(*scene.editor, 0).isValid());
    ASSERT_TRUE(waitUntil([&] { return !scene.manager.getThreadProcessing(); }));
    scene.manager.updateField(200);
    EXPECT_EQ(scene.manager.state(), SyntaxManager::UpdatingLines);
    EXPECT_EQ(scene.indexedSpans(), 4);
    EXPECT_EQ(colourAt(*scene.editor, 0), kBlue);
    EXPECT_FALSE(scene.window.calledOffMainThread);
}

TEST(TranscriptSyntaxManagerThreads, SeveralEditsDuringOneParseLeadToOneNewParse)
{
    Scene scene(timecodeLines(3));
    scene.manager.debugThreadDelay = 200;
    scene.manager.updateField(200);
    for (int edit = 0; edit < 5; ++edit) {
        append(*scene.editor, QStringLiteral("\n[00:09:0%1.00]").arg(edit));
        scene.manager.handleTextChanged();
        EXPECT_EQ(scene.manager.state(), SyntaxManager::ThreadOutdated);
    }
    scene.manager.debugThreadDelay = 0;
    scene.colourFully();
    // One request belongs to the launch before the edits and one to the single parse that covers
    // all five. The index then holds 3 + 5 timecodes.
    EXPECT_EQ(scene.window.holderRequests, 2);
    EXPECT_EQ(scene.indexedSpans(), 8);
}

TEST(TranscriptSyntaxManagerThreads, ParseImmediatelyWaitsOutAnOutdatedParseAndParsesTheText)
{
    Scene scene(timecodeLines(3));
    scene.manager.debugThreadDelay = 200;
    scene.manager.updateField(200);
    append(*scene.editor, QStringLiteral("\n[00:09:00.00]"));
    scene.manager.handleTextChanged();
    // Has to wait for the held worker, pass over its 3 timecodes and parse the present text, with
    // 4, before it returns.
    scene.manager.parseImmediately();
    EXPECT_FALSE(scene.manager.getThreadProcessing());
    EXPECT_EQ(scene.manager.state(), SyntaxManager::UpdatingLines);
    EXPECT_EQ(scene.indexedSpans(), 4);
    // The manager still parses on its worker afterwards.
    append(*scene.editor, QStringLiteral("\n[00:09:01.00]"));
    scene.manager.handleTextChanged();
    scene.manager.updateField(200);
    EXPECT_TRUE(scene.manager.getThreadProcessing());
}

TEST(TranscriptSyntaxManagerThreads, AWindowClosedMidParseWaitsForAWorkerThatNeverUsesIt)
{
    for (const qint64 delay : {qint64(0), qint64(300)}) {
        auto window = std::make_unique<ColouringWindow>();
        const std::shared_ptr<TranscriptDOMHolder> holder = window->holder;
        auto editor = makeEditor();
        auto colouring = std::make_unique<TranscriptColouring>(*editor, *window);
        colouring->manager().debugThreadDelay = delay;
        editor->setPlainText(timecodeLines(5000));
        colouring->styleTick();
        EXPECT_TRUE(colouring->manager().getThreadProcessing());
        // Goes first, while the editor and the window it was given still exist, since its
        // destruction has to end the worker. The flag is read before the window goes too.
        colouring.reset();
        EXPECT_FALSE(window->calledOffMainThread);
        editor.reset();
        window.reset();
        // A parse that had begun has published its index; one still held back never ran.
        const auto dom = holder->current();
        if (delay == 0) {
            ASSERT_NE(dom, nullptr);
            EXPECT_EQ(dom->spanCount(), 5000);
        }
    }
}

// A parse that fails hands back all the same and is tried again.
TEST(TranscriptSyntaxManagerFaults, AFailedParseClearsTheHandOffAndStartsOver)
{
    LogCapture log;
    Scene<FailingManager> scene(timecodeLines(3));
    scene.manager.failures = 1;
    scene.manager.updateField(200);
    ASSERT_TRUE(waitUntil([&] { return !scene.manager.getThreadProcessing(); }));
    scene.manager.updateField(200);
    EXPECT_EQ(scene.manager.state(), SyntaxManager::Invalid);
    EXPECT_TRUE(log.contains(QStringLiteral("[syntax] The parse failed: no memory for the index")));

    scene.manager.failures = 1;
    // A failed parse does not throw out of parseImmediately; it ends in Invalid as on the worker.
    // The counter is then 0, so the same call succeeds the second time.
    scene.manager.parseImmediately();
    EXPECT_EQ(scene.manager.state(), SyntaxManager::Invalid);
    scene.manager.parseImmediately();
    EXPECT_EQ(scene.manager.state(), SyntaxManager::UpdatingLines);
    EXPECT_EQ(scene.indexedSpans(), 3);
}

// The parse reads the settings and colours of the moment it was launched, never the live ones.
TEST(TranscriptSyntaxManagerFaults, TheWorkerReadsASnapshotTakenAtLaunch)
{
    Scene scene(timecodeLines(3));
    scene.manager.debugThreadDelay = 200;
    scene.manager.updateField(200);
    InstalledPreferences::get().setTimecodeColorName(QStringLiteral("red"));
    scene.window.document.setTimecodeAllowUnbracketed(true);
    scene.colourFully();
    EXPECT_EQ(colourAt(*scene.editor, 0), kBlue);
    EXPECT_EQ(scene.manager.timecodeColor(), kBlue);
    EXPECT_FALSE(scene.window.calledOffMainThread);
    // The text is the same, but this call makes a new parse due, and its launch takes a new
    // snapshot with the red in it.
    scene.manager.handleTextChanged();
    scene.colourFully();
    EXPECT_EQ(colourAt(*scene.editor, 0), kRed);
}

// What is logged during a parse on the worker reaches the log on the main thread.
TEST(TranscriptSyntaxManagerFaults, WorkerLoggingIsHandedToTheMainThread)
{
    LogCapture log;
    // A lone surrogate has no UTF-8 form, which makes the parser log a message during the parse.
    Scene scene(QStringLiteral("[00:00:01.00] ") + QChar(0xD800) + QStringLiteral(" broken"));
    scene.manager.logStats = true;
    scene.manager.updateField(200);
    ASSERT_TRUE(waitUntil([&] { return !scene.manager.getThreadProcessing(); }));
    // The worker's timing message is held back until the step that collects its result, so it is
    // not in the log yet.
    EXPECT_FALSE(log.contains(QStringLiteral("Parsed field into")));
    scene.manager.updateField(200);
    const QStringList messages = log.messages();
    const auto parsed = messages.indexOf(QRegularExpression(
        QStringLiteral("^\\[syntax\\] \\[flushed\\] Parsed field into 1 lines in \\d+ms$")));
    const auto complete = messages.indexOf(QStringLiteral("[syntax] Thread processing complete"));
    EXPECT_GE(parsed, 0);
    // indexOf gives -1 for a missing message, so a place after a found one also proves that the
    // completion message is there.
    EXPECT_GT(complete, parsed);
    EXPECT_TRUE(waitUntil([&] { return log.contains(QStringLiteral("[parser] transcript is not UTF-8")); }));
}

} // namespace
