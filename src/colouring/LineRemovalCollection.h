#pragma once

#include "colouring/LineRange.h"

#include <QtGlobal>

#include <vector>

// The lines that still have to be styled, held as ranges so that marking every line of a text
// of any length pending is one entry. Every operation costs time in the number of ranges, not of
// lines.
//
// Taking a line out of the middle of a range splits it, and the upper part goes to the end of the
// list: nextLine then gives the lines below the split's upper part only after the upper part has
// been styled. After a pass has styled the visible lines in the middle of a fresh text, the lines
// right below them come next, which is where the user is most likely to scroll.
class LineRemovalCollection
{
public:
    // The set becomes exactly the lines from start to end; empty ranges left by removals go.
    void setRange(qint64 startLine, qint64 endLine);
    // Takes the line out of the first range that holds it; nothing when none does.
    void removeLine(qint64 line);

    bool contains(qint64 line) const;
    qint64 count() const;
    bool isEmpty() const;
    // The first line of the first non-empty range, or -1; the line stays in the set.
    qint64 nextLine() const;

    const std::vector<LineRange>& ranges() const { return mRanges; }

private:
    std::vector<LineRange> mRanges;
};
