/*
 * Sorts time spans in place by character offset or by time: each public sort stores its mode and
 * then runs the inherited sort, which calls back into eventCompare through the handler set in the
 * constructor.
 */
#include "transcript/TimeSpanSorter.h"

#include "core/NilObjectException.h"
#include "timecode/TimeCode.h"

TimeSpanSorter::TimeSpanSorter()
{
    // The handler captures this, so it reads the mode current at each comparison.
    setCompareHandler([this](const std::shared_ptr<TranscriptTimeSpan>& a,
                             const std::shared_ptr<TranscriptTimeSpan>& b) { return eventCompare(a, b); });
}

void TimeSpanSorter::sortByOffset(Spans& spans)
{
    mSortField = kSortByOffset;
    introSort(spans);
}

void TimeSpanSorter::sortByTime(Spans& spans)
{
    mSortField = kSortByTime;
    introSort(spans);
}

qint64 TimeSpanSorter::eventCompare(const std::shared_ptr<TranscriptTimeSpan>& a,
                                    const std::shared_ptr<TranscriptTimeSpan>& b) const
{
    if (mSortField != kSortByOffset && mSortField != kSortByTime) {
        return 0;
    }
    if (a == nullptr || b == nullptr) {
        throw NilObjectException(QStringLiteral("A time span to be sorted is missing"));
    }
    if (mSortField == kSortByOffset) {
        // Only the sign counts; comparing instead of subtracting cannot overflow.
        const qint64 left = a->offsetChars();
        const qint64 right = b->offsetChars();
        // Offsets 5 and 9 give 0 - 1 = -1, equal ones 0 - 0 = 0.
        return (left > right) - (left < right);
    }
    return a->time().compare(b->time());
}
