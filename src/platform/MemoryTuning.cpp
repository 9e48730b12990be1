#include "platform/MemoryTuning.h"

#include <cstdlib> // defines __GLIBC__ on glibc systems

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
