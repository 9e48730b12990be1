#include "transcript/TranscriptDOM.h"

#include "timecode/TimeCode.h"
#include "transcript/TimeSpanSorter.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

struct TranscriptDOM::SpanStore
{
    static constexpr size_t kChunk = 512;

    // The text that the pieces refer to; declared first so that it goes last.
    TranscriptSource source;
    std::vector<std::unique_ptr<std::optional<TranscriptTimeSpan>[]>> chunks;
    size_t used = kChunk;

    TranscriptTimeSpan& make(qint64 frameRate)
    {
        if (used == kChunk) {
            chunks.push_back(std::make_unique<std::optional<TranscriptTimeSpan>[]>(kChunk));
            used = 0;
        }
        std::optional<TranscriptTimeSpan>& slot = chunks.back()[used++];
        slot.emplace(frameRate);
        return *slot;
    }
};

TranscriptDOM::TranscriptDOM(qint64 frameRate) : mFrameRate(frameRate), mStore(std::make_shared<SpanStore>())
{
}

TranscriptDOM::~TranscriptDOM() = default;

void TranscriptDOM::reserve(qsizetype spans)
{
    const size_t count = static_cast<size_t>(std::max<qsizetype>(spans, 0));
    mSpans.reserve(count);
    mOffsets.reserve(count);
    mEnds.reserve(count);
}

QString TranscriptDOM::prologue() const
{
    if (mProloguePoints == 0) {
        return mPrologue;
    }
    QString result = mStore->source.text(mPrologueFrom, mProloguePoints);
    result += mPrologue;
    return result;
}

void TranscriptDOM::setSource(TranscriptSource source)
{
    mStore->source = std::move(source);
}

TranscriptTimeSpan& TranscriptDOM::newSpan()
{
    return mStore->make(mFrameRate);
}

void TranscriptDOM::appendSpan(TranscriptTimeSpan& span)
{
    mOffsets.push_back(span.offsetChars());
    mEnds.push_back(span.offsetChars() + span.getTimeLengthChars());
    mSpans.emplace_back(mStore, &span);
}

void TranscriptDOM::tpTextRunAt(qsizetype from, qsizetype length)
{
    if (length <= 0) {
        return;
    }
    if (!mSpans.empty()) {
        mSpans.back()->addContentAt(from, length);
    } else if (mPrologue.isEmpty() && mProloguePoints == 0) {
        mPrologueFrom = from;
        mProloguePoints = length;
    } else if (mPrologue.isEmpty() && mPrologueFrom + mProloguePoints == from) {
        mProloguePoints += length;
    } else {
        mPrologue += mStore->source.text(from, length);
    }
}

void TranscriptDOM::tpTimeCodeAt(qsizetype from, qsizetype length, qint64 offsetChars, qint64 lengthChars)
{
    TranscriptTimeSpan& span = newSpan();
    span.addTimeAt(&mStore->source, from, length, offsetChars, lengthChars);
    appendSpan(span);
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
    TranscriptTimeSpan& span = newSpan();
    span.addTime(text, offsetChars);
    appendSpan(span);
}

void TranscriptDOM::reuseTimesOf(const TranscriptDOM& previous)
{
    // Only an index that was asked for its order by time has read every time; the few times that
    // single lookups read are read again at little cost, and a walk over the spans is not.
    if (&previous == this || previous.mFrameRate != mFrameRate ||
        !previous.mByTimeReady.load(std::memory_order_acquire)) {
        return;
    }
    const TranscriptTimeSpanList& old = previous.mSpans;
    const size_t count = mSpans.size();
    const size_t oldCount = old.size();
    // The unchanged spans before the edited stretch, then those after it.
    size_t line = 0;
    size_t oldLine = 0;
    size_t front = 0;
    while (front < count && front < oldCount && mSpans[front]->takeTimeOf(*old[front], line, oldLine)) {
        ++front;
    }
    line = std::numeric_limits<size_t>::max() - 1;
    oldLine = line;
    size_t back = 0;
    while (back < count - front && back < oldCount - front &&
           mSpans[count - 1 - back]->takeTimeOf(*old[oldCount - 1 - back], line, oldLine)) {
        ++back;
    }
    // The last index was asked for its order by time, so this one will be too: order it now, while
    // it is still private to the thread that built it.
    if (front < count || count != oldCount) {
        spansByTime();
        return;
    }
    // Every timecode text is as it was (the edit changed only the words between them): the sort
    // sees the same times in the same order as the last index's did and puts the spans where it put
    // those, so that order carries over, span for span.
    TranscriptTimeSpanList byTime;
    byTime.reserve(count);
    for (const quint32 at : previous.mOrderByTime) {
        byTime.push_back(mSpans[at]);
    }
    const std::lock_guard<std::mutex> lock(mByTimeMutex);
    mTimesByTime = previous.mTimesByTime;
    mOrderByTime = previous.mOrderByTime;
    mSpansByTime = std::move(byTime);
    mByTimeReady.store(true, std::memory_order_release);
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
        // Transcripts are mostly written in time order: then the text order already is an order
        // by time (spans of equal times have no order among themselves), and a million spans
        // need one pass instead of a sort that asks each span for its time again and again.
        const bool inOrder = std::is_sorted(byTime.begin(), byTime.end(), [](const auto& a, const auto& b) {
            return a->time().compare(b->time()) < 0;
        });
        mOrderByTime.reserve(byTime.size());
        if (!inOrder) {
            TimeSpanSorter sorter;
            sorter.sortByTime(byTime);
            for (const auto& span : byTime) {
                mOrderByTime.push_back(static_cast<quint32>(
                    std::lower_bound(mOffsets.begin(), mOffsets.end(), span->offsetChars()) -
                    mOffsets.begin()));
            }
        } else {
            for (size_t at = 0; at < byTime.size(); ++at) {
                mOrderByTime.push_back(static_cast<quint32>(at));
            }
        }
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
