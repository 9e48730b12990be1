#pragma once

#include "transcript/ArraySorter.h"
#include "transcript/TranscriptTimeSpan.h"

#include <memory>
#include <vector>

// Orders the spans of a navigation index by their character offset or by their time, always with
// the introspective sort. Spans with equal offsets or times have no defined order among
// themselves.
class TimeSpanSorter : public ArraySorter<std::shared_ptr<TranscriptTimeSpan>>
{
public:
    using Spans = std::vector<std::shared_ptr<TranscriptTimeSpan>>;

    // Sort modes; any other value makes all spans compare equal.
    static constexpr qint64 kSortByOffset = 1;
    static constexpr qint64 kSortByTime = 2;

    TimeSpanSorter();

    // Sort the caller's array in place; the mode stays set afterwards.
    void sortByOffset(Spans& spans);
    void sortByTime(Spans& spans);

    // The Compare handler: by offset or by time as the mode says, 0 in any other mode without
    // reading the spans. A missing span in modes 1 and 2 throws NilObjectException.
    virtual qint64 eventCompare(const std::shared_ptr<TranscriptTimeSpan>& a,
                                const std::shared_ptr<TranscriptTimeSpan>& b) const;

    qint64 sortField() const { return mSortField; }

protected:
    qint64 mSortField = 0;
};
