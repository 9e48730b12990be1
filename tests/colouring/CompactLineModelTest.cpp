// The line model keeps the records of a parse in a compact form; these tests hold what comes out
// of it to records built the plain way, one LineRecord per line of the text, on random texts and
// edits.
#include "ColouringSupport.h"
#include "TestSupport.h"
#include "colouring/LineModel.h"
#include "colouring/PlainTextSyntaxField.h"
#include "colouring/SyntaxManager.h"
#include "colouring/TranscriptSyntaxManager.h"
#include "core/RuntimeException.h"
#include "transcript/TranscriptDOM.h"

#include <QRandomGenerator>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace verbexa::test;

namespace {

// The text itself is not compared, so an expected record may have empty contents and lengths set
// by hand. Runs are compared by position, so the order in which they were added counts as well.
void expectSameRecord(const LineRecord& actual, const LineRecord& expected, int line)
{
    SCOPED_TRACE(line);
    EXPECT_EQ(actual.offsetChars, expected.offsetChars);
    EXPECT_EQ(actual.offsetPoints, expected.offsetPoints);
    EXPECT_EQ(actual.lengthChars, expected.lengthChars);
    EXPECT_EQ(actual.lengthPoints, expected.lengthPoints);
    EXPECT_EQ(actual.parsed, expected.parsed);
    // Unequal counts end the helper here, before the loop could index past the shorter list. The
    // fatal assertion returns from this helper alone; the calling test goes on.
    ASSERT_EQ(actual.runs.size(), expected.runs.size());
    for (size_t i = 0; i < actual.runs.size(); ++i) {
        EXPECT_EQ(actual.runs[i].startPoints, expected.runs[i].startPoints);
        EXPECT_EQ(actual.runs[i].lengthPoints, expected.runs[i].lengthPoints);
        EXPECT_EQ(actual.runs[i].runColor, expected.runs[i].runColor);
        EXPECT_EQ(actual.runs[i].enabled, expected.runs[i].enabled);
        EXPECT_EQ(actual.runs[i].tag, expected.runs[i].tag);
    }
}

// The records of the text as the plain way builds them, without runs.
std::vector<LineRecord> plainRecords(const QString& text)
{
    std::vector<LineRecord> records;
    qint64 offsetChars = 0;
    qint64 offsetPoints = 0;
    for (const QString& line : text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'))) {
        const LineRecord& record = records.emplace_back(line, offsetChars, offsetPoints);
        // The added 1 is the line feed that split took away, one character and one UTF-16 unit. If
        // the first line is U+1F600 and "a", it has 2 characters in 3 units, so the next line
        // starts at character 3 and unit 4.
        offsetChars += record.lengthChars + 1;
        offsetPoints += record.lengthPoints + 1;
    }
    // An empty text still counts as one empty line, so the result holds at least one record.
    if (records.empty())
        records.emplace_back(QString(), 0, 0);
    return records;
}

// Joined at random, the pieces give timecodes that are whole, cut short or in mid-line, and empty
// lines. Each emoji moves the unit offsets after it one further from the character offsets.
const QStringList kPieces{
    QStringLiteral("[00:00:01.00]"),
    QStringLiteral("[01:02:03.04] "),
    QStringLiteral("words "),
    QStringLiteral("\U0001F600"),
    QStringLiteral("\n"),
    QStringLiteral("\n\n"),
    QStringLiteral("é "),
    QStringLiteral("[00:00:0"),
    QStringLiteral("abc"),
};

QString randomText(QRandomGenerator& random, int pieces)
{
    QString text;
    for (int i = 0; i < pieces; ++i)
        text += kPieces[random.bounded(int(kPieces.size()))];
    return text;
}

// One random edit of the field: an insertion or a removal at a random place, or both.
void randomEdit(QRandomGenerator& random, QPlainTextEdit& editor)
{
    QTextCursor cursor(editor.document());
    // characterCount includes the closing paragraph separator, so length is the last position a
    // cursor can take, and bounded(length + 1) can return it.
    const int length = editor.document()->characterCount() - 1;
    cursor.setPosition(random.bounded(length + 1));
    // About half the edits try to select text. bounded leaves out its upper limit, so 1 to 19
    // units are selected, or fewer at the end of the text.
    if (random.bounded(2) == 0 && cursor.position() < length)
        cursor.setPosition(std::min(length, cursor.position() + random.bounded(1, 20)),
                           QTextCursor::KeepAnchor);
    // Never inside a surrogate pair: an edit there would be the text view's to mend.
    if (cursor.selectedText().isEmpty() || !cursor.selectedText().back().isHighSurrogate())
        cursor.insertText(randomText(random, random.bounded(0, 4)));
}

// A lazy manager that gives every line a run for each of its first three characters, in colours,
// enabled flags and tags that differ from run to run.
class VariedRunsManager : public SyntaxManager
{
public:
    explicit VariedRunsManager(SyntaxField& field) : SyntaxManager(field) { threadType = MainThreadLazy; }
    // Called here rather than left to the base class, since this class's parseLine can no longer
    // be reached once its destructor has finished.
    ~VariedRunsManager() override { stopWorker(); }

    // Static, so that a test can give a plainly built record the same runs as parseLine does.
    // Colours, flags and tags come from the line's offsets, so runs kept from before an edit that
    // moved the line can be told from fresh ones.
    static void addRuns(LineRecord& record)
    {
        for (qint64 i = 0; i < std::min<qint64>(3, record.lengthPoints); ++i) {
            SyntaxRun run(record.offsetPoints + i, 1,
                          QColor::fromRgb(0x10 * int(i), 0, int(record.offsetChars % 7)));
            // For "ab" at character 5 and unit 6, the run at unit 6 is enabled (5 % 3 is 2) and
            // the run at unit 7 is not (6 % 3 is 0). With only two units there is no third run and
            // so no tag.
            run.enabled = (record.offsetChars + i) % 3 != 0;
            if (i == 2)
                run.tag = QVariant(record.offsetPoints);
            record.addRun(run);
        }
        record.parsed = true;
    }

protected:
    void parseLine(LineRecord& record) override { addRuns(record); }
};

TEST(LineModel, GivesBackTheRunsOfEachLineInWhateverOrderTheyWereSet)
{
    LineModel model;
    // Offsets come first, then lengths, each in characters and then in UTF-16 units. This line
    // stands for the emoji and "ab", 3 characters in 4 units, which puts the next line at 4 and 5.
    model.appendLine(0, 0, 3, 4);
    model.appendLine(4, 5, 0, 0);
    model.appendLine(5, 6, 2, 2);
    LineRecord last(QStringLiteral("ab"), 5, 6);
    VariedRunsManager::addRuns(last);
    model.setRuns(2, last);
    LineRecord first(QStringLiteral("\U0001F600ab"), 0, 0);
    VariedRunsManager::addRuns(first);
    model.setRuns(0, first);

    ASSERT_EQ(model.size(), 3U);
    expectSameRecord(model[0], first, 0);
    expectSameRecord(model[1], LineRecord(QString(), 4, 5), 1);
    expectSameRecord(model[2], last, 2);

    // Only colour and enabled flag are changed in the expected record: the runs' extents and the
    // third run's tag must survive the restyling.
    model.setAllRunStyles(QColor(Qt::green), false);
    for (SyntaxRun& run : first.runs) {
        run.runColor = QColor(Qt::green);
        run.enabled = false;
    }
    expectSameRecord(model[0], first, 0);

    model.clear();
    EXPECT_TRUE(model.empty());
}

// Offsets are kept from those of every few hundred lines, and runs from the start of their line:
// far offsets, runs outside their line and runs longer than 32 bits come back as they were set.
TEST(LineModel, KeepsFarOffsetsAndRunsOutsideTheirLineAsTheyWereSet)
{
    LineModel model;
    const qint64 far = 6'000'000'000;
    // Two full groups of lines and a third of only 7, so offsets are also read back across group
    // borders and from an unfilled group.
    const qint64 lines = LineModel::LinesPerBase * 2 + 7;
    for (qint64 line = 0; line < lines; ++line)
        model.appendLine(far + line * 9, far + line * 10, 8, 9);
    std::vector<LineRecord> set;
    // The first line of the first group, the second line of the second group and the very last
    // line.
    for (const qint64 line : {qint64(0), LineModel::LinesPerBase + 1, lines - 1}) {
        LineRecord record(QString(), far + line * 9, far + line * 10);
        record.lengthChars = 8;
        record.lengthPoints = 9;
        record.addRun(SyntaxRun(record.offsetPoints + 2, 3, QColor(Qt::red)));
        // This run starts 40 units before its line, and the one at -7 about 6'000'000'000 units
        // before it, so a run's distance from its line may be negative and too large for 32 bits.
        record.addRun(SyntaxRun(record.offsetPoints - 40, 5, QColor(Qt::blue)));
        record.addRun(SyntaxRun(record.offsetPoints + 1, 5'000'000'000, QColor(Qt::red)));
        record.addRun(SyntaxRun(-7, 2, QColor(Qt::green)));
        record.parsed = true;
        model.setRuns(line, record);
        set.push_back(record);
    }
    ASSERT_EQ(model.count(), lines);
    for (qint64 line = 0; line < lines; ++line) {
        EXPECT_EQ(model.offsetChars(line), far + line * 9) << line;
        EXPECT_EQ(model.offsetPoints(line), far + line * 10) << line;
        EXPECT_EQ(model.lengthChars(line), 8) << line;
        EXPECT_EQ(model.lengthPoints(line), 9) << line;
    }
    expectSameRecord(model[0], set[0], 0);
    expectSameRecord(model[size_t(LineModel::LinesPerBase + 1)], set[1], int(LineModel::LinesPerBase + 1));
    expectSameRecord(model[size_t(lines - 1)], set[2], int(lines - 1));

    // Lines that a base cannot reach are refused, not kept wrong.
    LineModel apart;
    apart.appendLine(0, 0, 0, 0);
    // Measured from the first line at 0, 5'000'000'000 is past 4'294'967'295, the largest unsigned
    // 32-bit number, and -5 lies before the start.
    EXPECT_THROW(apart.appendLine(5'000'000'000, 5'000'000'000, 0, 0), RuntimeException);
    EXPECT_THROW(apart.appendLine(-5, -5, 0, 0), RuntimeException);
}

TEST(LineModel, TheTranscriptColouringKeepsTheRecordsOfAPlainBuildThroughRandomEdits)
{
    // The fixed seed gives the same texts and edits on every run, so a failing round can be
    // repeated.
    QRandomGenerator random(37);
    ColouringWindow window;
    auto editor = makeEditor();
    PlainTextSyntaxField field(*editor);
    TranscriptSyntaxManager manager(field, window);
    editor->setPlainText(randomText(random, 200));
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        // One to three edits are made before the text is parsed again, so several changed places
        // may have to be handled at once.
        for (int edit = random.bounded(1, 4); edit > 0; --edit)
            randomEdit(random, *editor);
        manager.handleTextChanged();
        manager.parseImmediately();
        ASSERT_EQ(manager.state(), SyntaxManager::UpdatingLines);

        // The plain build: a record per line, given the runs of the timecodes that start on it.
        std::vector<LineRecord> expected = plainRecords(manager.getContents());
        const auto dom = window.holder->current();
        ASSERT_NE(dom, nullptr);
        // Carried on from line to line rather than reset: spans and lines are walked together,
        // once, which relies on the spans being in text order.
        size_t next = 0;
        for (LineRecord& record : expected) {
            for (; next < dom->spans().size(); ++next) {
                const TranscriptTimeSpan& span = *dom->spans()[next];
                if (span.offsetChars() < record.offsetChars)
                    continue;
                // A span beyond this line is left for the next one, as next does not advance on
                // break. A span exactly at the line's end still belongs to this line.
                if (span.offsetChars() > record.offsetChars + record.lengthChars)
                    break;
                // Spans count in characters but runs in UTF-16 units. In a line at unit 20 that
                // starts with an emoji, a timecode at character 1 is at unit 2 of the line, so its
                // run starts at 22.
                SyntaxRun run(record.offsetPoints + record.contents.characterToCodepoint(span.offsetChars() -
                                                                                         record.offsetChars),
                              span.getTimeLengthPoints(), manager.timecodeColor());
                run.enabled = manager.timecodeColoring();
                record.addRun(run);
            }
            record.parsed = true;
        }
        const LineModel& records = manager.lineRecords();
        ASSERT_EQ(records.size(), expected.size());
        for (size_t line = 0; line < expected.size(); ++line)
            expectSameRecord(records[line], expected[line], int(line));
    }
}

TEST(LineModel, ALazyParseKeepsTheRecordsOfAPlainBuildThroughRandomEdits)
{
    QRandomGenerator random(3701);
    auto editor = makeEditor();
    PlainTextSyntaxField field(*editor);
    VariedRunsManager manager(field);
    editor->setPlainText(randomText(random, 120));
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        randomEdit(random, *editor);
        manager.handleTextChanged();
        // The limit of 100 steps turns a parse that never completes into a failed assertion
        // instead of an endless loop.
        for (int step = 0; step < 100 && !manager.updateComplete(); ++step)
            manager.updateField(0);
        ASSERT_TRUE(manager.updateComplete());

        std::vector<LineRecord> expected = plainRecords(manager.getContents());
        const LineModel& records = manager.lineRecords();
        ASSERT_EQ(records.size(), expected.size());
        for (size_t line = 0; line < expected.size(); ++line) {
            // An edit above moves the lines below it. A line pushed from character 5 to 6 has its
            // first run go from enabled to disabled, so stale runs fail here even where the line's
            // text is unchanged.
            VariedRunsManager::addRuns(expected[line]);
            expectSameRecord(records[line], expected[line], int(line));
        }
    }
}

} // namespace
