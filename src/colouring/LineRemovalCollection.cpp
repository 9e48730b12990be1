/*
 * Keeps the pending lines as a list of ranges that removals trim or split. A range emptied by a
 * removal stays in the list until setRange replaces it, so nextLine has to step over it and count
 * adds 0 for it.
 */
#include "colouring/LineRemovalCollection.h"

void LineRemovalCollection::setRange(qint64 startLine, qint64 endLine)
{
    mRanges.assign(1, LineRange(startLine, endLine));
}

void LineRemovalCollection::removeLine(qint64 line)
{
    for (size_t i = 0; i < mRanges.size(); ++i) {
        LineRange& range = mRanges[i];
        if (!range.contains(line))
            continue;
        // Tested before the end, so the one-line range 5 to 5 becomes 6 to 5, which counts as
        // empty.
        if (line == range.startLine) {
            range.startLine = line + 1;
        } else if (line == range.endLine) {
            range.endLine = line - 1;
        } else {
            const qint64 upperEnd = range.endLine;
            // Taking 5 out of 0 to 9 leaves 0 to 4 here and appends 6 to 9.
            range.endLine = line - 1;
            // The reference above may not survive the append.
            mRanges.emplace_back(line + 1, upperEnd);
        }
        return;
    }
}

bool LineRemovalCollection::contains(qint64 line) const
{
    for (const LineRange& range : mRanges) {
        if (range.contains(line))
            return true;
    }
    return false;
}

qint64 LineRemovalCollection::count() const
{
    qint64 total = 0;
    for (const LineRange& range : mRanges)
        total += range.count();
    return total;
}

bool LineRemovalCollection::isEmpty() const
{
    return count() == 0;
}

qint64 LineRemovalCollection::nextLine() const
{
    for (const LineRange& range : mRanges) {
        if (!range.isEmpty())
            return range.startLine;
    }
    return -1;
}
