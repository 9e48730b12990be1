/*
 * Checks that verbexaSkeleton links into the test program and returns 1.
 */
#include <gtest/gtest.h>
int verbexaSkeleton();
TEST(Skeleton, Works) { EXPECT_EQ(verbexaSkeleton(), 1); }
