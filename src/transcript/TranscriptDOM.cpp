#include "transcript/TranscriptDOM.h"

#include "timecode/TimeCode.h"
#include "transcript/StringPieces.h"
#include "transcript/TimeSpanSorter.h"

#include <algorithm>

TranscriptDOM::TranscriptDOM(qint64 frameRate) : mFrameRate(frameRate) {}

TranscriptDOM::~TranscriptDOM() = default;

void TranscriptDOM::tpTextRunIn(const QString& text, qsizetype from, qsizetype length)
{
    if (mSpans.empty()) {
        StringPieces::append(mPrologue, mBuffer, text, from, length);
    } else {
        mSpans.back()->addContentIn(text, from, length);
    }
}

void TranscriptDOM::tpTimeCodeIn(const QString& text, qsizetype from, qsizetype length, qint64 offsetChars)
{
    auto span = std::make_shared<TranscriptTimeSpan>(mFrameRate);
    span->addTimeIn(text, from, length, offsetChars);
    appendSpan(std::move(span));
}

void TranscriptDOM::tpTextRun(QStringView text)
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
    appendSpan(std::move(span));
}

void TranscriptDOM::appendSpan(TranscriptTimeSpanRef span)
{
    mOffsets.push_back(span->offsetChars());
    mEnds.push_back(span->offsetChars() + span->getTimeLengthChars());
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
        mTimesByTime.reserve(byTime.size());
        for (const auto& span : byTime) {
            mTimesByTime.push_back(span->time());
        }
        mSpansByTime = std::move(byTime);
        mByTimeReady.store(true, std::memory_order_release);
    }
    return mSpansByTime;
}

namespace {

// Index of the first time not earlier than the time, in the time-ordered copies (each span's time
// on the left of the comparison, as when the spans themselves are compared).
size_t firstNotEarlier(const std::vector<TimeCode>& times, const TimeCode& time)
{
    return static_cast<size_t>(std::partition_point(times.begin(), times.end(),
                                                    [&](const TimeCode& t) { return t.compare(time) < 0; }) -
                               times.begin());
}

// Index of the first time later than the time.
size_t firstLater(const std::vector<TimeCode>& times, const TimeCode& time)
{
    return static_cast<size_t>(std::partition_point(times.begin(), times.end(),
                                                    [&](const TimeCode& t) { return t.compare(time) <= 0; }) -
                               times.begin());
}

} // namespace

TranscriptTimeSpanRef TranscriptDOM::getClosestSpan(const TimeCode& time) const
{
    const TranscriptTimeSpanList& byTime = spansByTime();
    if (byTime.empty()) {
        return nullptr;
    }
    const size_t found = firstNotEarlier(mTimesByTime, time);
    if (found == byTime.size()) {
        return byTime.back();
    }
    if (found == 0 || mTimesByTime[found].compare(time) == 0) {
        return byTime[found];
    }
    return byTime[found - 1];
}

TranscriptTimeSpanRef TranscriptDOM::spanAfter(qint64 position) const
{
    const size_t found =
        static_cast<size_t>(std::upper_bound(mOffsets.begin(), mOffsets.end(), position) - mOffsets.begin());
    return found == mSpans.size() ? nullptr : mSpans[found];
}

TranscriptTimeSpanRef TranscriptDOM::spanBefore(qint64 position) const
{
    const size_t found =
        static_cast<size_t>(std::lower_bound(mOffsets.begin(), mOffsets.end(), position) - mOffsets.begin());
    return found == 0 ? nullptr : mSpans[found - 1];
}

TranscriptTimeSpanRef TranscriptDOM::spanAfter(const TimeCode& time) const
{
    const TranscriptTimeSpanList& byTime = spansByTime();
    const size_t found = firstLater(mTimesByTime, time);
    return found == byTime.size() ? nullptr : byTime[found];
}

TranscriptTimeSpanRef TranscriptDOM::spanBefore(const TimeCode& time) const
{
    const TranscriptTimeSpanList& byTime = spansByTime();
    const size_t found = firstNotEarlier(mTimesByTime, time);
    return found == 0 ? nullptr : byTime[found - 1];
}

const TranscriptTimeSpanRef* TranscriptDOM::coveringSpan(qint64 position) const
{
    qint64 low = 0;
    qint64 high = spanCount() - 1;
    while (low <= high) {
        const qint64 middle = low + (high - low) / 2;
        const size_t at = static_cast<size_t>(middle);
        if (position < mOffsets[at]) {
            high = middle - 1;
        } else if (position > mEnds[at] - 1) {
            low = middle + 1;
        } else {
            return &mSpans[at];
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
