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
#endif
}
