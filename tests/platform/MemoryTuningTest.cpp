#include "platform/MemoryTuning.h"
#include "system/ProcessMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

// Freed blocks in the middle of the heap, below one block still held at its top, stay resident by
// themselves: only a trim gives their pages back.
TEST(MemoryTuning, FreedPagesInsideTheHeapGoBackToTheSystem)
{
    if (ProcessMemory::heapBytes() == 0)
        GTEST_SKIP() << "a sanitizer's allocator keeps its own heap";
    constexpr size_t kBlock = 64 * 1024; // from the heap, below its threshold for own mappings
    constexpr int kBlocks = 1024;        // 64 MiB
    std::vector<std::unique_ptr<char[]>> blocks;
    for (int i = 0; i < kBlocks; ++i) {
        blocks.emplace_back(new char[kBlock]);
        std::memset(blocks.back().get(), 1, kBlock);
    }
    auto top = std::make_unique<char[]>(kBlock);
    std::memset(top.get(), 1, kBlock);
    blocks.clear();
    const qint64 freed = ProcessMemory::residentBytes();

    EXPECT_FALSE(MemoryTuning::returnFreedMemoryAbove(qint64(1) << 40));
    EXPECT_TRUE(MemoryTuning::returnFreedMemoryAbove(32 * 1024 * 1024));
    EXPECT_LT(ProcessMemory::residentBytes(), freed - 48 * 1024 * 1024);
    EXPECT_EQ(top[kBlock - 1], 1);
    // Nothing more came free: the next call does not walk the heap again.
    EXPECT_FALSE(MemoryTuning::returnFreedMemoryAbove(32 * 1024 * 1024));
}
