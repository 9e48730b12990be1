#include "platform/MemoryTuning.h"

#include "system/ProcessMemory.h"

#include <algorithm>
#include <cstdlib> // defines __GLIBC__ on glibc systems
#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void MemoryTuning::keepFreedMemoryForReuse()
{
#if defined(__GLIBC__)
    // Large blocks come from the heap rather than from their own mappings, and the heap keeps up
    // to 256 MB of free space at its top before trimming: enough for a few long documents.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024); // the largest glibc accepts
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    // One heap for every thread. Each parse of the colouring runs on a worker thread of its own,
    // and a new thread may be handed another heap than the last one's: the freed model of the last
    // parse then stays in one heap while the next is built in another, and every edit of a long
    // transcript left hundreds of megabytes of free memory behind in as many heaps as there were.
    mallopt(M_ARENA_MAX, 1);
#endif
}

namespace {

#if defined(__GLIBC__)
qint64 heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<qint64>(info.uordblks + info.hblkhd);
}

// Resident memory beyond the heap in use, right after the last trim: the libraries, the
// mappings, and whatever free pages a trim cannot give back. Guarded by gTrimming.
qint64 gUnusedAfterTrim = 0;
// One trim at a time: a second caller meanwhile finds nothing to do.
std::mutex gTrimming;
#endif

} // namespace

bool MemoryTuning::returnFreedMemoryAbove(qint64 bytes)
{
#if defined(__GLIBC__)
    const std::unique_lock lock(gTrimming, std::try_to_lock);
    if (!lock.owns_lock())
        return false;
    const qint64 inUse = heapInUse();
    // A sanitizer's allocator answers zeros here and keeps its own heap: nothing is trimmed then.
    if (inUse == 0)
        return false;
    const qint64 unused = ProcessMemory::residentBytes() - inUse;
    if (unused - gUnusedAfterTrim <= std::max<qint64>(bytes, 0))
        return false;
    // Trimming walks the free blocks and gives back each whole free page among them.
    malloc_trim(0);
    gUnusedAfterTrim = ProcessMemory::residentBytes() - heapInUse();
    return true;
#else
    Q_UNUSED(bytes);
    return false;
#endif
}
