#include "transcript/TranscriptDOM.h"

#include "timecode/TimeCode.h"
#include "transcript/StringCounter.h"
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
    if (mFromSource) {
        mFromPoints.reserve(count);
    }
}

QString TranscriptDOM::prologue() const
{
    if (mAfterEdit) {
        if (!mKeepsText) {
            return QString();
        }
        return mStore->source.text(0, mOffsets.empty() ? mStore->source.size() : fromPoints(0));
    }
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
    mFromSource = true;
}

TranscriptTimeSpan& TranscriptDOM::newSpan()
{
    return mStore->make(mFrameRate);
}

void TranscriptDOM::appendSpan(TranscriptTimeSpan& span)
{
    mOffsets.push_back(span.offsetChars());
    mEnds.push_back(span.offsetChars() + span.getTimeLengthChars());
    if (mFromSource) {
        mFromPoints.push_back(span.timeFromPoints());
    }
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

const TranscriptTimeSpan& TranscriptDOM::stored(size_t at) const
{
    return mAfterEdit ? *mStored[at] : *mSpans[at];
}

qsizetype TranscriptDOM::fromPoints(size_t at) const
{
    return mFromPoints[at];
}

namespace {

// A span made for a caller of an index made after an edit: it refers to that index's source, which
// it keeps alive.
template <typename Store> struct PlacedSpan
{
    PlacedSpan(std::shared_ptr<Store> owner, qint64 frameRate) : store(std::move(owner)), span(frameRate) {}
    std::shared_ptr<Store> store;
    TranscriptTimeSpan span;
};

} // namespace

TranscriptTimeSpanRef TranscriptDOM::spanAt(size_t at) const
{
    if (!mAfterEdit || mSpansReady.load(std::memory_order_acquire)) {
        return mSpans[at];
    }
    const TranscriptTimeSpan& original = *mStored[at];
    auto placed = std::make_shared<PlacedSpan<SpanStore>>(mStore, mFrameRate);
    TranscriptTimeSpan& span = placed->span;
    const qsizetype from = mFromPoints[at];
    const qsizetype points = original.getTimeLengthPoints();
    span.addTimeAt(&mStore->source, from, points, mOffsets[at], mEnds[at] - mOffsets[at]);
    if (mKeepsText) {
        const qsizetype next = at + 1 < mFromPoints.size() ? mFromPoints[at + 1] : mStore->source.size();
        span.addContentAt(from + points, next - from - points);
    }
    size_t line = 0;
    size_t otherLine = 0;
    span.takeTimeOf(original, line, otherLine);
    return TranscriptTimeSpanRef(placed, &placed->span);
}

const TranscriptTimeSpanList& TranscriptDOM::spans() const
{
    if (!mAfterEdit || mSpansReady.load(std::memory_order_acquire)) {
        return mSpans;
    }
    const std::lock_guard<std::mutex> lock(mSpansMutex);
    if (!mSpansReady.load(std::memory_order_relaxed)) {
        TranscriptTimeSpanList all;
        all.reserve(mOffsets.size());
        for (size_t at = 0; at < mOffsets.size(); ++at) {
            all.push_back(spanAt(at));
        }
        mSpans = std::move(all);
        mSpansReady.store(true, std::memory_order_release);
    }
    return mSpans;
}

std::shared_ptr<TranscriptDOM> TranscriptDOM::afterEdit(const TranscriptDOM& previous,
                                                        const QStringList& lines, const QString& delimiter,
                                                        qsizetype firstLine, qsizetype lastOldLine,
                                                        qsizetype lastNewLine,
                                                        std::shared_ptr<const TranscriptDOM> edited)
{
    const TranscriptSource& oldSource = previous.mStore->source;
    if (delimiter != oldSource.delimiter() || oldSource.lineStarts().empty()) {
        return nullptr;
    }
    TranscriptSource source(oldSource, lines, firstLine, lastOldLine, lastNewLine);
    if (!previous.mFromSource || !previous.mKeepsText || edited == nullptr || !edited->mFromSource ||
        edited->mAfterEdit || edited->mFrameRate != previous.mFrameRate || firstLine < 0 ||
        lastOldLine < firstLine - 1 || lastNewLine < firstLine - 1 ||
        static_cast<size_t>(lastOldLine) >= oldSource.lineStarts().size() ||
        static_cast<size_t>(lastNewLine) >= source.lineStarts().size()) {
        return nullptr;
    }
    const size_t first = static_cast<size_t>(firstLine);
    const qsizetype oldFrom = oldSource.lineStarts()[first];
    const qsizetype oldTo =
        lastOldLine < firstLine ? oldFrom : oldSource.lineEnd(static_cast<size_t>(lastOldLine));
    const qsizetype newFrom = source.lineStarts()[first];
    const qsizetype newTo =
        lastNewLine < firstLine ? newFrom : source.lineEnd(static_cast<size_t>(lastNewLine));
    if (newFrom != oldFrom || oldTo - oldFrom < 0) {
        return nullptr;
    }
    const size_t count = previous.mOffsets.size();
    // The previous spans on the edited lines.
    const auto firstFrom = [&](qsizetype points) {
        size_t low = 0;
        size_t high = count;
        while (low < high) {
            const size_t middle = low + (high - low) / 2;
            if (previous.fromPoints(middle) < points) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        return low;
    };
    const size_t removedFrom = firstFrom(oldFrom);
    const size_t removedTo = firstFrom(oldTo);
    // The characters before the edited lines, counted from the last span before them.
    qint64 startChars = 0;
    if (removedFrom > 0) {
        const size_t before = removedFrom - 1;
        const qsizetype end = previous.fromPoints(before) + previous.stored(before).getTimeLengthPoints();
        startChars =
            previous.mEnds[before] + StringCounter::countCharacters(oldSource.text(end, oldFrom - end));
    } else {
        startChars = StringCounter::countCharacters(oldSource.text(0, oldFrom));
    }
    const qint64 shiftChars = StringCounter::countCharacters(source.text(newFrom, newTo - newFrom)) -
                              StringCounter::countCharacters(oldSource.text(oldFrom, oldTo - oldFrom));
    const qsizetype shiftPoints = (newTo - newFrom) - (oldTo - oldFrom);

    auto dom = std::make_shared<TranscriptDOM>(previous.mFrameRate);
    dom->setSource(std::move(source));
    dom->mAfterEdit = true;
    dom->mKeepsText = true;
    const size_t added = edited->mOffsets.size();
    const size_t total = count - (removedTo - removedFrom) + added;
    dom->mOffsets.resize(total);
    dom->mEnds.resize(total);
    dom->mFromPoints.resize(total);
    dom->mStored.resize(total);
    for (size_t at = 0; at < removedFrom; ++at) {
        dom->mOffsets[at] = previous.mOffsets[at];
        dom->mEnds[at] = previous.mEnds[at];
        dom->mFromPoints[at] = previous.fromPoints(at);
        dom->mStored[at] = &previous.stored(at);
    }
    for (size_t at = 0; at < added; ++at) {
        const size_t to = removedFrom + at;
        dom->mOffsets[to] = startChars + edited->mOffsets[at];
        dom->mEnds[to] = startChars + edited->mEnds[at];
        dom->mFromPoints[to] = newFrom + edited->fromPoints(at);
        dom->mStored[to] = &edited->stored(at);
    }
    for (size_t at = removedTo; at < count; ++at) {
        const size_t to = at - removedTo + removedFrom + added;
        dom->mOffsets[to] = previous.mOffsets[at] + shiftChars;
        dom->mEnds[to] = previous.mEnds[at] + shiftChars;
        dom->mFromPoints[to] = previous.fromPoints(at) + shiftPoints;
        dom->mStored[to] = &previous.stored(at);
    }
    // The span objects live in the stores of the indexes they were made by.
    if (previous.mAfterEdit) {
        dom->mKeep = previous.mKeep;
    } else {
        dom->mKeep.push_back(previous.mStore);
    }
    dom->mKeep.push_back(edited);

    if (!previous.orderKnown()) {
        return dom;
    }
    const bool previousTextOrder = previous.mAfterEdit ? previous.mOrder == Order::TextOrder
                                                       : previous.mOrderByTime != nullptr &&
                                                             std::is_sorted(previous.mOrderByTime->begin(),
                                                                            previous.mOrderByTime->end()) &&
                                                             previous.mOrderByTime->size() == count;
    // The same timecode texts at the same places: the times and their order are those of before.
    bool sameTexts = added == removedTo - removedFrom;
    for (size_t at = 0; sameTexts && at < added; ++at) {
        sameTexts = edited->stored(at).timeText() == previous.stored(removedFrom + at).timeText();
    }
    if (sameTexts) {
        if (previousTextOrder) {
            dom->mOrder = Order::TextOrder;
        } else {
            dom->mOrder = Order::Carried;
            const std::lock_guard<std::mutex> lock(previous.mByTimeMutex);
            dom->mOrderByTime = previous.mOrderByTime;
            dom->mTimesByTime = previous.mTimesByTime;
        }
        return dom;
    }
    // A text in time order stays so when the new spans are in order among themselves and with their
    // neighbours: then an index built alone finds its text order to be its order by time too.
    if (previousTextOrder) {
        bool inOrder = true;
        const size_t last = std::min(total, removedFrom + added + 1);
        for (size_t at = removedFrom == 0 ? 1 : removedFrom; inOrder && at < last; ++at) {
            inOrder = !(dom->mStored[at]->time().compare(dom->mStored[at - 1]->time()) < 0);
        }
        if (inOrder) {
            dom->mOrder = Order::TextOrder;
        }
    }
    return dom;
}

bool TranscriptDOM::orderKnown() const
{
    return mByTimeReady.load(std::memory_order_acquire) || (mAfterEdit && mOrder != Order::Unknown);
}

void TranscriptDOM::reuseTimesOf(const TranscriptDOM& previous)
{
    // Only an index that was asked for its order by time has read every time; the few times that
    // single lookups read are read again at little cost, and a walk over the spans is not.
    if (&previous == this || previous.mFrameRate != mFrameRate || !previous.orderKnown()) {
        return;
    }
    const size_t count = mSpans.size();
    const size_t oldCount = previous.mOffsets.size();
    // The unchanged spans before the edited stretch, then those after it.
    size_t line = 0;
    size_t oldLine = 0;
    size_t front = 0;
    while (front < count && front < oldCount &&
           mSpans[front]->takeTimeOf(previous.stored(front), line, oldLine)) {
        ++front;
    }
    line = std::numeric_limits<size_t>::max() - 1;
    oldLine = line;
    size_t back = 0;
    while (back < count - front && back < oldCount - front &&
           mSpans[count - 1 - back]->takeTimeOf(previous.stored(oldCount - 1 - back), line, oldLine)) {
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
    std::shared_ptr<const std::vector<quint32>> order;
    std::shared_ptr<const std::vector<TimeCode>> times;
    if (previous.mAfterEdit && previous.mOrder == Order::TextOrder) {
        auto identity = std::make_shared<std::vector<quint32>>(count);
        auto read = std::make_shared<std::vector<TimeCode>>();
        read->reserve(count);
        for (size_t at = 0; at < count; ++at) {
            (*identity)[at] = static_cast<quint32>(at);
            read->push_back(mSpans[at]->time());
        }
        order = std::move(identity);
        times = std::move(read);
    } else {
        const std::lock_guard<std::mutex> lock(previous.mByTimeMutex);
        order = previous.mOrderByTime;
        times = previous.mTimesByTime;
    }
    if (order == nullptr || times == nullptr || order->size() != count) {
        spansByTime();
        return;
    }
    TranscriptTimeSpanList byTime;
    byTime.reserve(count);
    for (const quint32 at : *order) {
        byTime.push_back(mSpans[at]);
    }
    const std::lock_guard<std::mutex> lock(mByTimeMutex);
    mTimesByTime = std::move(times);
    mOrderByTime = std::move(order);
    mSpansByTime = std::move(byTime);
    mByTimeReady.store(true, std::memory_order_release);
}

const TranscriptTimeSpanList& TranscriptDOM::spansByTime() const
{
    if (mByTimeReady.load(std::memory_order_acquire)) {
        return mSpansByTime;
    }
    const TranscriptTimeSpanList& all = spans();
    const std::lock_guard<std::mutex> lock(mByTimeMutex);
    if (!mByTimeReady.load(std::memory_order_relaxed)) {
        auto order = std::make_shared<std::vector<quint32>>();
        order->reserve(all.size());
        TranscriptTimeSpanList byTime;
        if (mAfterEdit && mOrder == Order::Carried && mOrderByTime != nullptr) {
            byTime.reserve(all.size());
            for (const quint32 at : *mOrderByTime) {
                byTime.push_back(all[at]);
            }
            mSpansByTime = std::move(byTime);
            mByTimeReady.store(true, std::memory_order_release);
            return mSpansByTime;
        }
        byTime = all;
        // Read every time first, so the sort compares ready values.
        for (const auto& span : byTime) {
            span->time();
        }
        // Transcripts are mostly written in time order: then the text order already is an order
        // by time (spans of equal times have no order among themselves), and a million spans
        // need one pass instead of a sort that asks each span for its time again and again.
        const bool inOrder = (mAfterEdit && mOrder == Order::TextOrder) ||
                             std::is_sorted(byTime.begin(), byTime.end(), [](const auto& a, const auto& b) {
                                 return a->time().compare(b->time()) < 0;
                             });
        if (!inOrder) {
            TimeSpanSorter sorter;
            sorter.sortByTime(byTime);
            for (const auto& span : byTime) {
                order->push_back(static_cast<quint32>(
                    std::lower_bound(mOffsets.begin(), mOffsets.end(), span->offsetChars()) -
                    mOffsets.begin()));
            }
        } else {
            for (size_t at = 0; at < byTime.size(); ++at) {
                order->push_back(static_cast<quint32>(at));
            }
        }
        auto times = std::make_shared<std::vector<TimeCode>>();
        times->reserve(byTime.size());
        for (const auto& span : byTime) {
            times->push_back(span->time());
        }
        mTimesByTime = std::move(times);
        mOrderByTime = std::move(order);
        mSpansByTime = std::move(byTime);
        mByTimeReady.store(true, std::memory_order_release);
    }
    return mSpansByTime;
}

// The order by time as the searches read it: a rank's time and its span's text-order index.
struct TranscriptDOM::Ranks
{
    // Set when the order is the text order, read from the spans themselves.
    bool textOrder = false;
    const std::vector<TimeCode>* times = nullptr;
    const std::vector<quint32>* order = nullptr;
    // Keeps the carried arrays alive while they are read.
    std::shared_ptr<const std::vector<TimeCode>> keptTimes;
    std::shared_ptr<const std::vector<quint32>> keptOrder;
};

TranscriptDOM::Ranks TranscriptDOM::ranks() const
{
    Ranks ranks;
    if (!mByTimeReady.load(std::memory_order_acquire) && mAfterEdit && mOrder == Order::TextOrder) {
        ranks.textOrder = true;
        return ranks;
    }
    if (!mByTimeReady.load(std::memory_order_acquire) && mAfterEdit && mOrder == Order::Carried) {
        const std::lock_guard<std::mutex> lock(mByTimeMutex);
        ranks.keptTimes = mTimesByTime;
        ranks.keptOrder = mOrderByTime;
    } else {
        spansByTime();
        const std::lock_guard<std::mutex> lock(mByTimeMutex);
        ranks.keptTimes = mTimesByTime;
        ranks.keptOrder = mOrderByTime;
    }
    ranks.times = ranks.keptTimes.get();
    ranks.order = ranks.keptOrder.get();
    return ranks;
}

namespace {

// The first rank whose time fails the test, in ranks ordered by time.
template <typename TimeAt, typename Before> size_t firstRankNot(size_t count, TimeAt timeAt, Before before)
{
    size_t low = 0;
    size_t high = count;
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (before(timeAt(middle))) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

} // namespace

// Index of the first time not earlier than the time (each span's time on the left of the
// comparison, as when the spans themselves are compared).
size_t TranscriptDOM::firstNotEarlier(const Ranks& ranks, const TimeCode& time) const
{
    const auto before = [&](const TimeCode& t) { return t.compare(time) < 0; };
    if (ranks.textOrder) {
        return firstRankNot(
            mOffsets.size(), [&](size_t at) -> const TimeCode& { return stored(at).time(); }, before);
    }
    return firstRankNot(
        ranks.times->size(), [&](size_t at) -> const TimeCode& { return (*ranks.times)[at]; }, before);
}

// Index of the first time later than the time.
size_t TranscriptDOM::firstLater(const Ranks& ranks, const TimeCode& time) const
{
    const auto before = [&](const TimeCode& t) { return t.compare(time) <= 0; };
    if (ranks.textOrder) {
        return firstRankNot(
            mOffsets.size(), [&](size_t at) -> const TimeCode& { return stored(at).time(); }, before);
    }
    return firstRankNot(
        ranks.times->size(), [&](size_t at) -> const TimeCode& { return (*ranks.times)[at]; }, before);
}

std::vector<TimeCode> TranscriptDOM::timesByTime() const
{
    const Ranks order = ranks();
    if (!order.textOrder) {
        return *order.times;
    }
    std::vector<TimeCode> times;
    times.reserve(mOffsets.size());
    for (size_t at = 0; at < mOffsets.size(); ++at) {
        times.push_back(stored(at).time());
    }
    return times;
}

TranscriptTimeSpanRef TranscriptDOM::getClosestSpan(const TimeCode& time) const
{
    const Ranks order = ranks();
    const size_t count = mOffsets.size();
    if (count == 0) {
        return nullptr;
    }
    const auto textIndex = [&](size_t rank) { return order.order == nullptr ? rank : (*order.order)[rank]; };
    const auto timeAt = [&](size_t rank) -> const TimeCode& {
        return order.times == nullptr ? stored(rank).time() : (*order.times)[rank];
    };
    const size_t found = firstNotEarlier(order, time);
    if (found == count) {
        return spanAt(textIndex(count - 1));
    }
    if (found == 0 || timeAt(found).compare(time) == 0) {
        return spanAt(textIndex(found));
    }
    return spanAt(textIndex(found - 1));
}

TranscriptTimeSpanRef TranscriptDOM::spanAfter(qint64 position) const
{
    const size_t found =
        static_cast<size_t>(std::upper_bound(mOffsets.begin(), mOffsets.end(), position) - mOffsets.begin());
    return found == mOffsets.size() ? nullptr : spanAt(found);
}

TranscriptTimeSpanRef TranscriptDOM::spanBefore(qint64 position) const
{
    const size_t found =
        static_cast<size_t>(std::lower_bound(mOffsets.begin(), mOffsets.end(), position) - mOffsets.begin());
    return found == 0 ? nullptr : spanAt(found - 1);
}

TranscriptTimeSpanRef TranscriptDOM::spanAfter(const TimeCode& time) const
{
    const Ranks order = ranks();
    const size_t found = firstLater(order, time);
    if (found == mOffsets.size()) {
        return nullptr;
    }
    return spanAt(order.order == nullptr ? found : (*order.order)[found]);
}

TranscriptTimeSpanRef TranscriptDOM::spanBefore(const TimeCode& time) const
{
    const Ranks order = ranks();
    const size_t found = firstNotEarlier(order, time);
    if (found == 0) {
        return nullptr;
    }
    return spanAt(order.order == nullptr ? found - 1 : (*order.order)[found - 1]);
}

qint64 TranscriptDOM::coveringSpan(qint64 position) const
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
            return middle;
        }
    }
    return -1;
}

TranscriptTimeSpanRef TranscriptDOM::timespanAtCharPos(qint64 position) const
{
    const qint64 at = coveringSpan(position);
    // The span's own test, at its place in this text.
    if (at < 0 || !(mOffsets[size_t(at)] <= position && position < mEnds[size_t(at)])) {
        return nullptr;
    }
    return spanAt(size_t(at));
}

TranscriptTimeSpanRef TranscriptDOM::timespanContainingSelection(qint64 start, qint64 length) const
{
    const qint64 at = coveringSpan(start);
    if (at < 0) {
        return nullptr;
    }
    TranscriptTimeSpanRef span = spanAt(size_t(at));
    if (!span->timecodeContainsSelection(start, length)) {
        return nullptr;
    }
    return span;
}

const TimeCode* TranscriptDOM::timecodeAtCharPos(qint64 position) const
{
    const qint64 at = coveringSpan(position);
    if (at < 0 || !(mOffsets[size_t(at)] <= position && position < mEnds[size_t(at)])) {
        return nullptr;
    }
    // The span that first read the time lives as long as this index.
    return &stored(size_t(at)).time();
}

const TimeCode* TranscriptDOM::timecodeContainingSelection(qint64 start, qint64 length) const
{
    const qint64 at = coveringSpan(start);
    if (at < 0 || !spanAt(size_t(at))->timecodeContainsSelection(start, length)) {
        return nullptr;
    }
    return &stored(size_t(at)).time();
}
