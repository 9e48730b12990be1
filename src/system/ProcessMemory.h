#pragma once

#include <QtGlobal>

// What the process holds in memory, for the debugging census.
class ProcessMemory
{
public:
    // Bytes of the heap in use, as the C library's allocator counts them: 0 where the allocator
    // does not say (a sanitizer's allocator replaces it).
    static qint64 heapBytes();
    // Bytes of the process resident in memory; 0 when the system does not say.
    static qint64 residentBytes();
    // The heap in use, or where that is unknown, the resident size.
    static qint64 bytesInUse();
};
