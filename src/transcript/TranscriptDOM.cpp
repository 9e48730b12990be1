#include "transcript/TranscriptDOM.h"

#include "timecode/TimeCode.h"
#include "transcript/TimeSpanSorter.h"

#include <algorithm>

TranscriptDOM::TranscriptDOM(qint64 frameRate) : mFrameRate(frameRate) {}

TranscriptDOM::~TranscriptDOM() = default;

void TranscriptDOM::tpTextRun(const QString& text)
{
    if (mSpans.empty()) {
        mPrologue += text;
    } else {
        mSpans.back()->addContent(text);
    }
}

void TranscriptDOM::tpTimeCode(const QString& text, qint64 offsetChars)
{
    auto span = std::make_shared<TranscriptTimeSpan>(mFrameRate);
    span->addTime(text, offsetChars);
    mSpans.push_back(std::move(span));
}

const TranscriptTimeSpanList& TranscriptDOM::spansByTime() const
{
    if (mByTimeReady.load(std::memory_order_acquire)) {
        return mSpansByTime;
    }
    const std::lock_guard<std::mutex> lock(mByTimeMutex);
    if (!mByTimeReady.load(std::memory_order_relaxed)) {
        TranscriptTimeSpanList byTime = mSpans;
        // Read every time first, so the sort compares ready values.
        for (const auto& span : byTime) {
            span->time();
        }
        TimeSpanSorter sorter;
        sorter.sortByTime(byTime);
        mSpansByTime = std::move(byTime);
        mByTimeReady.store(true, std::memory_order_release);
    }
    return mSpansByTime;
}

namespace {

// The first span of the time-ordered list whose time is not earlier than the time.
TranscriptTimeSpanList::const_iterator firstNotEarlier(const TranscriptTimeSpanList& byTime,
                                                       const TimeCode& time)
{
    return std::partition_point(byTime.begin(), byTime.end(), [&](const TranscriptTimeSpanRef& span) {
        return span->time().compare(time) < 0;
    });
}

// The first span of the time-ordered list whose time is later than the time.
TranscriptTimeSpanList::const_iterator firstLater(const TranscriptTimeSpanList& byTime, const TimeCode& time)
{
    return std::partition_point(byTime.begin(), byTime.end(), [&](const TranscriptTimeSpanRef& span) {
        return span->time().compare(time) <= 0;
    });
}

} // namespace

TranscriptTimeSpanRef TranscriptDOM::getClosestSpan(const TimeCode& time) const
{
    const TranscriptTimeSpanList& byTime = spansByTime();
    if (byTime.empty()) {
        return nullptr;
    }
    const auto found = firstNotEarlier(byTime, time);
    if (found == byTime.end()) {
        return byTime.back();
    }
    if ((*found)->time().compare(time) == 0 || found == byTime.begin()) {
        return *found;
    }
    return *(found - 1);
}

TranscriptTimeSpanRef TranscriptDOM::spanAfter(qint64 position) const
{
    const auto found =
        std::partition_point(mSpans.begin(), mSpans.end(), [&](const TranscriptTimeSpanRef& span) {
            return span->offsetChars() <= position;
        });
    return found == mSpans.end() ? nullptr : *found;
}

TranscriptTimeSpanRef TranscriptDOM::spanBefore(qint64 position) const
{
    const auto found =
        std::partition_point(mSpans.begin(), mSpans.end(), [&](const TranscriptTimeSpanRef& span) {
            return span->offsetChars() < position;
        });
    return found == mSpans.begin() ? nullptr : *(found - 1);
}

TranscriptTimeSpanRef TranscriptDOM::spanAfter(const TimeCode& time) const
{
    const TranscriptTimeSpanList& byTime = spansByTime();
    const auto found = firstLater(byTime, time);
    return found == byTime.end() ? nullptr : *found;
}

TranscriptTimeSpanRef TranscriptDOM::spanBefore(const TimeCode& time) const
{
    const TranscriptTimeSpanList& byTime = spansByTime();
    const auto found = firstNotEarlier(byTime, time);
    return found == byTime.begin() ? nullptr : *(found - 1);
}

const TranscriptTimeSpanRef* TranscriptDOM::coveringSpan(qint64 position) const
{
    qint64 low = 0;
    qint64 high = spanCount() - 1;
    while (low <= high) {
        const qint64 middle = low + (high - low) / 2;
        const TranscriptTimeSpanRef& span = mSpans[static_cast<size_t>(middle)];
        if (position < span->offsetChars()) {
            high = middle - 1;
        } else if (position > span->offsetChars() + span->getTimeLengthChars() - 1) {
            low = middle + 1;
        } else {
            return &span;
        }
    }
    return nullptr;
}

TranscriptTimeSpanRef TranscriptDOM::timespanAtCharPos(qint64 position) const
{
    const TranscriptTimeSpanRef* span = coveringSpan(position);
    if (span == nullptr || !(*span)->timecodeContainsCharPos(position)) {
        return nullptr;
    }
    return *span;
}

TranscriptTimeSpanRef TranscriptDOM::timespanContainingSelection(qint64 start, qint64 length) const
{
    const TranscriptTimeSpanRef* span = coveringSpan(start);
    if (span == nullptr || !(*span)->timecodeContainsSelection(start, length)) {
        return nullptr;
    }
    return *span;
}

const TimeCode* TranscriptDOM::timecodeAtCharPos(qint64 position) const
{
    const TranscriptTimeSpanRef span = timespanAtCharPos(position);
    return span ? &span->time() : nullptr;
}

const TimeCode* TranscriptDOM::timecodeContainingSelection(qint64 start, qint64 length) const
{
    const TranscriptTimeSpanRef span = timespanContainingSelection(start, length);
    return span ? &span->time() : nullptr;
}
