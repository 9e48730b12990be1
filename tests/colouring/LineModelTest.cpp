/*
 * Checks the small types that the colouring counts lines with: inclusive line ranges, a collection
 * of ranges from which lines are removed one by one, and the records and runs of single lines. The
 * collection starts from setRange, removeLine then shrinks or splits its ranges, and nextLine
 * reads the first line still left in their stored order, which need not be ascending.
 */
#include "colouring/LineRange.h"
#include "colouring/LineRecord.h"
#include "colouring/LineRemovalCollection.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Ranges = std::vector<std::pair<qint64, qint64>>;

Ranges rangesOf(const LineRemovalCollection& lines)
{
    Ranges ranges;
    for (const LineRange& range : lines.ranges())
        ranges.emplace_back(range.startLine, range.endLine);
    return ranges;
}

struct RemovalCase
{
    const char* name;
    qint64 start;
    qint64 end;
    qint64 removed;
    Ranges expected;
};

TEST(LineRemovalCollection, RemovingALineChangesOnlyTheFirstRangeThatHoldsIt)
{
    const std::vector<RemovalCase> cases{
        {"first line", 10, 20, 10, {{11, 20}}},
        {"last line", 10, 20, 20, {{10, 19}}},
        {"middle line splits, upper part at the end", 10, 20, 15, {{10, 14}, {16, 20}}},
        {"only line leaves an empty range", 7, 7, 7, {{8, 7}}},
        {"line outside changes nothing", 10, 20, 30, {{10, 20}}},
    };
    for (const RemovalCase& c : cases) {
        LineRemovalCollection lines;
        lines.setRange(c.start, c.end);
        lines.removeLine(c.removed);
        EXPECT_EQ(rangesOf(lines), c.expected) << c.name;
    }
}

TEST(LineRemovalCollection, SplitUpperPartsComeOutAfterTheLowerOnes)
{
    LineRemovalCollection lines;
    lines.setRange(0, 99);
    lines.removeLine(50);
    lines.removeLine(20);
    // Removing 50 leaves {0, 49} and {51, 99}. Removing 20 then cuts the first in place and puts
    // {21, 49} behind {51, 99}, so nextLine gives 51 before 21.
    EXPECT_EQ(rangesOf(lines), (Ranges{{0, 19}, {51, 99}, {21, 49}}));
    for (qint64 line = 0; line < 20; ++line)
        lines.removeLine(line);
    EXPECT_EQ(lines.nextLine(), 51);
    for (qint64 line = 51; line < 100; ++line)
        lines.removeLine(line);
    EXPECT_EQ(lines.nextLine(), 21);
    EXPECT_EQ(lines.count(), 29);
}

TEST(LineRemovalCollection, EmptySetsAnswerNothing)
{
    LineRemovalCollection fresh;
    EXPECT_TRUE(fresh.isEmpty());
    EXPECT_EQ(fresh.count(), 0);
    EXPECT_EQ(fresh.nextLine(), -1);
    fresh.removeLine(0);
    EXPECT_TRUE(fresh.ranges().empty());

    LineRemovalCollection none;
    none.setRange(0, -1);
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(none.count(), 0);
    EXPECT_EQ(none.nextLine(), -1);
    EXPECT_FALSE(none.contains(0));

    LineRemovalCollection emptied;
    emptied.setRange(0, 2);
    for (qint64 line = 0; line < 3; ++line)
        emptied.removeLine(line);
    EXPECT_TRUE(emptied.isEmpty());
    EXPECT_EQ(emptied.nextLine(), -1);
    // A collection emptied line by line still holds a used-up range, so isEmpty and not the size
    // of ranges tells whether lines are left. The next setRange replaces that remnant.
    EXPECT_FALSE(emptied.ranges().empty());
    emptied.setRange(4, 5);
    EXPECT_EQ(rangesOf(emptied), (Ranges{{4, 5}}));
}

TEST(LineRange, CountsAndContainsInclusively)
{
    // Both ends belong to the range, so the count is end - start + 1, and an end one below the
    // start means empty.
    EXPECT_EQ(LineRange(5, 4).count(), 0);
    EXPECT_FALSE(LineRange(5, 4).contains(5));
    EXPECT_TRUE(LineRange(5, 4).isEmpty());
    EXPECT_EQ(LineRange(5, 5).count(), 1);
    EXPECT_TRUE(LineRange(5, 5).contains(5));
    EXPECT_EQ(LineRange(2, 9).count(), 8);
}

TEST(LineRecord, CountsBothUnits)
{
    const LineRecord empty(QString(), 0, 0);
    EXPECT_EQ(empty.lengthChars, 0);
    EXPECT_EQ(empty.lengthPoints, 0);
    EXPECT_FALSE(empty.parsed);
    EXPECT_TRUE(empty.runs.empty());

    const LineRecord astral(QStringLiteral("a\U0001F600b"), 3, 4);
    EXPECT_EQ(astral.offsetChars, 3);
    EXPECT_EQ(astral.offsetPoints, 4);
    EXPECT_EQ(astral.lengthChars, 3);
    EXPECT_EQ(astral.lengthPoints, 4);
    // Character 2, the "b", follows an emoji of two UTF-16 units and so sits at unit 3.
    EXPECT_EQ(astral.contents.characterToCodepoint(2), 3);
}

TEST(SyntaxRun, IsEnabledUntilSomeoneDisablesIt)
{
    LineRecord record(QStringLiteral("[00:00:01.00]"), 0, 0);
    record.addRun(SyntaxRun(0, 13, QColor(Qt::blue)));
    ASSERT_EQ(record.runs.size(), 1U);
    EXPECT_TRUE(record.runs[0].enabled);
    EXPECT_FALSE(record.runs[0].tag.isValid());
    // Adding a run does not mark the record as parsed; whoever fills the record sets that flag.
    EXPECT_FALSE(record.parsed);
}

} // namespace
