/*
 * Measures the process's memory from the C library's allocator, or from /proc when that reports
 * nothing.
 */
#include "system/ProcessMemory.h"

#include <QFile>
#include <QList>

#include <malloc.h>
#include <unistd.h>

qint64 ProcessMemory::heapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    // Large blocks mapped on their own are counted apart in hblkhd, so both are added.
    return static_cast<qint64>(info.uordblks + info.hblkhd);
}

qint64 ProcessMemory::residentBytes()
{
    // The second field of statm counts resident pages.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    const long pageSize = sysconf(_SC_PAGESIZE);
    // With pages of 4096 bytes, a field of 500 gives 2,048,000.
    return fields.size() > 1 && pageSize > 0 ? fields.at(1).toLongLong() * static_cast<qint64>(pageSize) : 0;
}

qint64 ProcessMemory::bytesInUse()
{
    const qint64 heap = heapBytes();
    return heap > 0 ? heap : residentBytes();
}
