#include "system/ProcessMemory.h"

#include <gtest/gtest.h>

TEST(ProcessMemory, CountsWhatTheProcessHolds)
{
    // A sanitizer's allocator leaves the C library's heap figures at 0; the census then counts
    // resident memory, which a running process always has.
    EXPECT_GT(ProcessMemory::residentBytes(), 0);
    EXPECT_GE(ProcessMemory::heapBytes(), 0);
    EXPECT_GT(ProcessMemory::bytesInUse(), 0);
}
