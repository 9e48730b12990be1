// The steps between timecodes land on the timecode the text says, in the unit each answer names,
// and ask the index (which may mean a parse of the whole text) only when the lines cannot answer.
#include "window/TimecodeNavigator.h"

#include "transcript/StringCounter.h"
#include "transcript/TranscriptDOM.h"
#include "transcript/TranscriptParser.h"

#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <optional>

namespace {

using Unit = TimecodeNavigator::Unit;

// A transcript whose first timecode has a character above U+FFFF before it (two UTF-16 units, one
// character), and whose last one lies past more lines without any than the lines are searched.
QString transcript()
{
    // In UTF-16 units the emoji takes 0 and 1, a space 2, and the first timecode starts at 3. The
    // first line ends after 21 units and "two" with its line end after 25, where the second
    // timecode starts. It runs to 38, and " three " puts the third at 45.
    QString text = QString::fromUtf8("\xF0\x9F\x98\x80 [00:00:01.00] one\n"
                                     "two\n"
                                     "[00:00:05.00] three [00:00:09.00]\n");
    for (int i = 0; i < 2100; ++i)
        text += QStringLiteral("x\n");
    text += QStringLiteral("[00:01:00.00] end");
    return text;
}

// Where each timecode starts, in both units (the emoji counts two points, one character).
constexpr qint64 OnePoints = 3;
constexpr qint64 FivePoints = 25;
constexpr qint64 NinePoints = 45;
// The third timecode ends at 58 and its line break takes one more, so the long run of lines starts
// at point 59, which is character 58. Each of the 2100 lines is two characters long, which puts
// the last timecode at 4258.
constexpr qint64 SixtyChars = 58 + 2 * 2100;
constexpr qint64 NineChars = NinePoints - 1;
constexpr qint64 TimecodeLength = 13;

// Holds one text in three forms: a document whose lines can be searched, a counter that converts
// points to characters, and a parsed index. They must all come from the same transcript(), or
// positions found through one would not fit the others.
class TimecodeNavigation : public ::testing::Test
{
protected:
    TimecodeNavigation() : mText(transcript()), mCounter(transcript())
    {
        TranscriptParser parser;
        parser.frameRate = TimeCode::kRate30;
        mIndex = parser.parseDOM(transcript());
    }

    // Gives a fresh navigator for each question. The index is handed over as a callback that
    // counts its calls, which lets the tests tell an answer found in the lines from one that
    // needed the index.
    TimecodeNavigator navigator()
    {
        return TimecodeNavigator(
            mText, TimeCode::kRate30, false,
            [this] {
                ++mIndexAsked;
                return std::shared_ptr<const TranscriptDOM>(mIndex);
            },
            [this](qint64 points) { return mCounter.codepointToCharacter(points); });
    }

    // In UTF-16 units, the unit in which selections are passed to the navigator.
    qint64 lineStart(int line) const { return mText.findBlockByNumber(line).position(); }

    QTextDocument mText;
    StringCounter mCounter;
    std::shared_ptr<TranscriptDOM> mIndex;
    int mIndexAsked = 0;
};

// Start and length mean nothing without the unit: the timecode at nine seconds starts at point 45
// but at character 44.
struct Expected
{
    double seconds = 0;
    qint64 start = 0;
    qint64 length = 0;
    Unit unit = Unit::Points;
};

TEST_F(TimecodeNavigation, StepsFromTheSelectionLandOnTheNeighbouringTimecode)
{
    // Three lines come before the 2100 short ones. Blocks are numbered from 0, so this is the
    // number of the last line.
    const qint64 endLine = 3 + 2100;
    struct Case
    {
        const char* what;
        bool next;
        qint64 selectionStart;
        qint64 selectionEnd;
        std::optional<Expected> expected;
        bool asksIndex;
    };
    // Answers found in the lines come in points, those from the index in characters. The index is
    // asked only when the line search gives up before reaching an end of the text. From the first
    // or the last timecode that end is close, so "none" is known without it.
    const Case cases[] = {
        {"next from the start", true, 0, 0, Expected{1, OnePoints, TimecodeLength, Unit::Points}, false},
        {"previous from the start", false, 0, 0, std::nullopt, false},
        {"next over a line without timecodes", true, OnePoints, OnePoints + TimecodeLength,
         Expected{5, FivePoints, TimecodeLength, Unit::Points}, false},
        {"next on the same line", true, FivePoints, FivePoints + TimecodeLength,
         Expected{9, NinePoints, TimecodeLength, Unit::Points}, false},
        {"previous over a line without timecodes", false, FivePoints, FivePoints + TimecodeLength,
         Expected{1, OnePoints, TimecodeLength, Unit::Points}, false},
        {"next past the lines searched", true, NinePoints, NinePoints + TimecodeLength,
         Expected{60, SixtyChars, TimecodeLength, Unit::Characters}, true},
        {"previous past the lines searched", false, lineStart(int(endLine)), lineStart(int(endLine)),
         Expected{9, NineChars, TimecodeLength, Unit::Characters}, true},
        {"next from the last", true, lineStart(int(endLine)), lineStart(int(endLine)) + TimecodeLength,
         std::nullopt, false},
    };
    for (const Case& c : cases) {
        mIndexAsked = 0;
        const std::optional<TimecodeNavigator::Target> target =
            navigator().stepFromSelection(c.next, c.selectionStart, c.selectionEnd);
        EXPECT_EQ(mIndexAsked > 0, c.asksIndex) << c.what;
        // Stops the test on a mismatch, as the checks below read both optionals. When both are
        // empty there is nothing more to compare.
        ASSERT_EQ(target.has_value(), c.expected.has_value()) << c.what;
        if (!target)
            continue;
        EXPECT_DOUBLE_EQ(target->time.getSeconds(), c.expected->seconds) << c.what;
        EXPECT_EQ(target->start, c.expected->start) << c.what;
        EXPECT_EQ(target->length, c.expected->length) << c.what;
        EXPECT_EQ(target->unit, c.expected->unit) << c.what;
    }
}

// A time has no place in the text to search from, so each step asks the index, exactly once. The
// comparison is strict: from 1 there is no earlier timecode and from 60 no later one, although a
// timecode stands at each of these times.
TEST_F(TimecodeNavigation, StepsFromATimeAndTheClosestTimecodeAskTheIndex)
{
    struct Case
    {
        const char* what;
        bool next;
        double from;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"next from zero", true, 0, 1},
        {"next between two", true, 5.5, 9},
        {"previous between two", false, 5.5, 5},
        {"previous from the first", false, 1, std::nullopt},
        {"next from the last", true, 60, std::nullopt},
    };
    for (const Case& c : cases) {
        mIndexAsked = 0;
        const std::optional<TimeCode> time =
            navigator().stepFromTime(c.next, [&c] { return TimeCode::fromSeconds(c.from); });
        EXPECT_EQ(mIndexAsked, 1) << c.what;
        ASSERT_EQ(time.has_value(), c.expected.has_value()) << c.what;
        if (time) {
            EXPECT_DOUBLE_EQ(time->getSeconds(), *c.expected) << c.what;
        }
    }

    // Six seconds lies 1 from the timecode at 5 and 3 from the one at 9, so the earlier one wins.
    // Its start comes from the index, hence in characters: 24 instead of point 25.
    const std::optional<TimecodeNavigator::Target> closest = navigator().closestTo(TimeCode::fromSeconds(6));
    ASSERT_TRUE(closest);
    EXPECT_DOUBLE_EQ(closest->time.getSeconds(), 5);
    EXPECT_EQ(closest->start, FivePoints - 1);
    EXPECT_EQ(closest->length, TimecodeLength);
    EXPECT_EQ(closest->unit, Unit::Characters);
}

TEST_F(TimecodeNavigation, TheTimecodeHoldingTheSelectionIsFoundInItsLine)
{
    struct Case
    {
        const char* what;
        qint64 selectionStart;
        qint64 selectionEnd;
        std::optional<std::pair<qint64, qint64>> expected;
    };
    // Both ends of the selection must lie within one timecode, and its outer edges count as
    // inside, so selecting exactly 45 to 58 is a match. Points 40 to 42 lie within "three". The
    // last case runs from 23, in "two", to 27, inside the next line's timecode, and finds nothing
    // because it crosses a line end.
    const Case cases[] = {
        {"a caret inside, after the emoji", OnePoints + 4, OnePoints + 4,
         std::pair{OnePoints, TimecodeLength}},
        {"the whole timecode", NinePoints, NinePoints + TimecodeLength,
         std::pair{NinePoints, TimecodeLength}},
        {"words between timecodes", FivePoints + 15, FivePoints + 17, std::nullopt},
        {"a selection across a line end", FivePoints - 2, FivePoints + 2, std::nullopt},
    };
    mIndexAsked = 0;
    for (const Case& c : cases)
        EXPECT_EQ(navigator().timecodeHoldingSelection(c.selectionStart, c.selectionEnd), c.expected)
            << c.what;
    // One count over all the cases: the line alone answers this question, even when the answer is
    // "none".
    EXPECT_EQ(mIndexAsked, 0);
}

} // namespace
