/*
 * Checks that a captured stack shrinks as more frames are skipped, down to an empty list, and that
 * describing it gives one non-empty line per frame.
 */
#include "system/CallStack.h"

#include <gtest/gtest.h>

TEST(CallStack, CapturesTheCallersAndDescribesEachFrame)
{
    const std::vector<void*> frames = CallStack::capture(0);
    ASSERT_FALSE(frames.empty());
    // Skipping frames drops the innermost ones.
    const std::vector<void*> fewer = CallStack::capture(1);
    EXPECT_LT(fewer.size(), frames.size());
    // A skip count beyond the stack's depth gives an empty list.
    EXPECT_TRUE(CallStack::capture(10000).empty());

    const QStringList lines = CallStack::describe(frames);
    EXPECT_EQ(lines.size(), qsizetype(frames.size()));
    for (const QString& line : lines)
        EXPECT_FALSE(line.isEmpty());
    EXPECT_TRUE(CallStack::describe({}).isEmpty());
}
