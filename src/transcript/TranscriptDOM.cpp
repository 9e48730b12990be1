#include "transcript/TranscriptDOM.h"

#include "timecode/SaturatingMath.h"
#include "timecode/TimeCode.h"
#include "transcript/ArraySorter.h"
#include "transcript/SortSteps.h"
#include "transcript/StringCounter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <utility>

struct TranscriptDOM::SpanStore
{
    // The text that the pieces refer to ...
    TranscriptSource source;
    // ... and the pieces that build steps gave as texts.
    QString copied;
};

// The times in text order. A time read from a timecode text is a count of units at the frame base
// of the index's rate, with no source name, nearly always: only that count is kept, and the other
// times (another base, a source name, or a count that reads as the mark) are kept whole apart.
struct TranscriptDOM::Times
{
    static constexpr qint64 kApart = std::numeric_limits<qint64>::min();

    std::vector<qint64> units;
    std::vector<std::pair<size_t, TimeCode>> apart;

    // Times are added in text order.
    void add(const TimeCode& time, qint64 base)
    {
        if (time.base() == base && time.units() != kApart && time.getSource().isEmpty()) {
            units.push_back(time.units());
            return;
        }
        apart.emplace_back(units.size(), time);
        units.push_back(kApart);
    }

    TimeCode at(size_t index, qint64 base) const
    {
        const qint64 value = units[index];
        if (value != kApart) {
            return TimeCode(value, base);
        }
        const auto found = std::lower_bound(apart.begin(), apart.end(), index,
                                            [](const auto& entry, size_t i) { return entry.first < i; });
        return found->second;
    }

    // Adds the times from..to of the other times at the same base.
    void addRange(const Times& other, size_t from, size_t to)
    {
        const size_t start = units.size();
        units.insert(units.end(), other.units.begin() + qsizetype(from), other.units.begin() + qsizetype(to));
        auto entry = std::lower_bound(other.apart.begin(), other.apart.end(), from,
                                      [](const auto& e, size_t i) { return e.first < i; });
        for (; entry != other.apart.end() && entry->first < to; ++entry) {
            apart.emplace_back(start + (entry->first - from), entry->second);
        }
    }
};

// The order by time of an index's spans, sorted by the span sorter's introspective sort, with its
// time key beside each span's index: a million times are compared some forty million times, and a
// comparison then reads only the two entries it compares.
//
// The sort's ranges never overlap, and each one is ordered from its own contents alone, whenever
// that happens: a range set aside and sorted later comes out exactly as in one sort of the whole.
// So a lookup of one rank sorts only the ranges that hold it, down to that rank (about two passes
// over the spans instead of some twenty), and sets the others aside; the lists that read every
// rank, and the parse on its worker, sort what is left. A command by time right after a timecode
// was typed over then waits for one pass, not for a sort of a million times.
struct TranscriptDOM::Order
{
    struct Entry
    {
        double key; // the time at the frame base as TimeCode::compare computes it; NaN for a time apart
        quint32 at;
    };

private:
    // A range of the sort not sorted yet, by its first index: its last index and the depth limit
    // that the sort would have passed to it.
    struct Unsorted
    {
        qint64 last;
        qint64 depthLimit;
    };

    auto cells()
    {
        return [this](qint64 index) -> Entry& { return mEntries[size_t(index)]; };
    }

    // The span sorter's comparison of two spans by time, compiled in.
    auto comparison() const
    {
        return [this](const Entry& a, const Entry& b) -> qint64 {
            if (!std::isnan(a.key) && !std::isnan(b.key)) {
                return a.key == b.key ? 0 : (a.key > b.key ? 1 : -1);
            }
            return mTimes->at(a.at, mBase).compare(mTimes->at(b.at, mBase));
        };
    }

public:
    Order(std::shared_ptr<const Times> times, qint64 base, std::vector<Entry> entries)
        : mTimes(std::move(times)), mBase(base), mEntries(std::move(entries))
    {
        const qint64 last = qint64(mEntries.size()) - 1;
        if (last >= 0) {
            mUnsorted.emplace(0, Unsorted{last, ArraySorterLimits::introSortDepthLimit(last + 1)});
        }
    }

    // The text index of the span at the rank.
    quint32 textIndex(size_t rank)
    {
        if (mFinished.load(std::memory_order_acquire)) {
            return mRanks[rank];
        }
        const std::lock_guard<std::mutex> lock(mMutex);
        if (!mFinished.load(std::memory_order_relaxed)) {
            settle(qint64(rank));
            return mEntries[rank].at;
        }
        return mRanks[rank];
    }

    // The number of spans whose time compares below the time at the frame base (with orEqual, not
    // above it), as TimeCode::compare compares a span's time with it: where a search by rank would
    // find the first span not earlier (later), in one pass over the keys where they stand. None
    // when a time apart would take part, once the order is sorted through, and after the first few
    // lookups: a count passes over every key each time, a search sorts a range only the first time
    // it passes through it, so later lookups search through what the earlier ones sorted.
    std::optional<size_t> countEarlier(double time, bool orEqual)
    {
        if (mFinished.load(std::memory_order_acquire) || !mTimes->apart.empty()) {
            return std::nullopt;
        }
        const std::lock_guard<std::mutex> lock(mMutex);
        if (mFinished.load(std::memory_order_relaxed) || mCountsLeft == 0) {
            return std::nullopt;
        }
        --mCountsLeft;
        size_t count = 0;
        for (const Entry& entry : mEntries) {
            const double difference = entry.key - time;
            const int sign = difference == 0.0 ? 0 : (difference > 0.0 ? 1 : -1);
            count += (sign < 0 || (orEqual && sign == 0)) ? 1 : 0;
        }
        return count;
    }

    void finish()
    {
        if (mFinished.load(std::memory_order_acquire)) {
            return;
        }
        const std::lock_guard<std::mutex> lock(mMutex);
        if (mFinished.load(std::memory_order_relaxed)) {
            return;
        }
        for (const auto& [first, range] : mUnsorted) {
            SortSteps::introSort(cells(), first, range.last, range.depthLimit, comparison());
        }
        mUnsorted.clear();
        // Sorted, the keys have done their work: keep only the indexes.
        mRanks.resize(mEntries.size());
        for (size_t rank = 0; rank < mEntries.size(); ++rank) {
            mRanks[rank] = mEntries[rank].at;
        }
        std::vector<Entry>().swap(mEntries);
        mFinished.store(true, std::memory_order_release);
    }

private:
    // The introspective sort's steps over the unsorted range holding the rank, down to the rank: the
    // side of each partition without it is set aside with the depth limit it would have had.
    void settle(qint64 rank)
    {
        auto found = mUnsorted.upper_bound(rank);
        if (found == mUnsorted.begin()) {
            return;
        }
        --found;
        if (found->second.last < rank) {
            return;
        }
        qint64 first = found->first;
        qint64 last = found->second.last;
        qint64 depthLimit = found->second.depthLimit;
        mUnsorted.erase(found);
        const auto at = cells();
        const auto compare = comparison();
        const auto setAside = [&](qint64 from, qint64 to, qint64 limit) {
            if (from <= to) {
                mUnsorted.emplace(from, Unsorted{to, limit});
            }
        };
        while (last - first >= 10 && depthLimit >= 1) {
            qint64 leftEnd = 0;
            qint64 rightStart = 0;
            SortSteps::partition(at, first, last, compare, leftEnd, rightStart);
            --depthLimit;
            if (rank <= leftEnd) {
                setAside(rightStart, last, depthLimit);
                last = leftEnd;
            } else if (rank >= rightStart) {
                setAside(first, leftEnd, depthLimit);
                first = rightStart;
            } else {
                // Among the elements equal to the pivot, which are in their places.
                setAside(first, leftEnd, depthLimit);
                setAside(rightStart, last, depthLimit);
                return;
            }
        }
        // What the sort finishes in one step: a short range, or one whose depth limit ran out.
        SortSteps::introSort(at, first, last, depthLimit, compare);
    }

    const std::shared_ptr<const Times> mTimes;
    const qint64 mBase;
    std::mutex mMutex;
    std::vector<Entry> mEntries;
    std::map<qint64, Unsorted> mUnsorted;
    int mCountsLeft = 8;
    std::atomic<bool> mFinished{false};
    std::vector<quint32> mRanks;
};

namespace {

// A span made for a caller: it refers to its index's text, which it keeps alive.
template <typename Store> struct PlacedSpan
{
    PlacedSpan(std::shared_ptr<Store> owner, qint64 frameRate) : store(std::move(owner)), span(frameRate) {}
    std::shared_ptr<Store> store;
    TranscriptTimeSpan span;
};

constexpr qint64 kShortLength = std::numeric_limits<quint16>::max();

} // namespace

TranscriptDOM::TranscriptDOM(qint64 frameRate)
    : mFrameRate(frameRate), mTimeBase(TimeCode::fpsFrameBase(frameRate)),
      mStore(std::make_shared<SpanStore>())
{
}

TranscriptDOM::~TranscriptDOM() = default;

void TranscriptDOM::reserve(qsizetype spans)
{
    const size_t count = static_cast<size_t>(std::max<qsizetype>(spans, 0));
    mOffsets.reserve(count);
    mLengths.reserve(count);
}

void TranscriptDOM::squeeze()
{
    // A vector that grew by doubling may hold nearly twice the room it needs.
    const auto fit = [](auto& list) {
        if (list.capacity() - list.size() > list.size() / 16) {
            list.shrink_to_fit();
        }
    };
    fit(mOffsets);
    fit(mLengths);
    fit(mFromSteps);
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
    mFromSource = true;
}

const TranscriptDOM::Odd* TranscriptDOM::oddOf(size_t at) const
{
    if (mOdd.empty()) {
        return nullptr;
    }
    const auto found = std::lower_bound(mOdd.begin(), mOdd.end(), at,
                                        [](const auto& entry, size_t i) { return entry.first < i; });
    return found != mOdd.end() && found->first == at ? &found->second : nullptr;
}

TranscriptDOM::Odd& TranscriptDOM::oddToWrite(size_t at)
{
    // Build steps change only the last spans, so the entries stay in text order.
    if (mOdd.empty() || mOdd.back().first != at) {
        mOdd.emplace_back(at, Odd());
    }
    return mOdd.back().second;
}

bool TranscriptDOM::timeCopied(size_t at) const
{
    if (!mFromSource) {
        return true;
    }
    const Odd* odd = oddOf(at);
    return odd != nullptr && odd->timeCopied;
}

qint64 TranscriptDOM::timeLengthCharsAt(qint64 at) const
{
    const Lengths lengths = mLengths[size_t(at)];
    if (lengths.chars == kShortLength) {
        return oddOf(size_t(at))->lengthChars;
    }
    return lengths.chars;
}

qint64 TranscriptDOM::timeLengthPointsAt(qint64 at) const
{
    const Lengths lengths = mLengths[size_t(at)];
    if (lengths.points == kShortLength) {
        return oddOf(size_t(at))->lengthPoints;
    }
    return lengths.points;
}

qsizetype TranscriptDOM::contentFrom(size_t at) const
{
    const Odd* odd = oddOf(at);
    if (odd != nullptr && odd->contentFrom >= 0) {
        return odd->contentFrom;
    }
    return fromPoints(at) + timeLengthPointsAt(qint64(at));
}

qsizetype TranscriptDOM::contentEnd(size_t at) const
{
    if (mFromSource && !mKeepsText) {
        return contentFrom(at);
    }
    const Odd* odd = oddOf(at);
    if (odd != nullptr && odd->contentEnd >= 0) {
        return odd->contentEnd;
    }
    return at + 1 < mOffsets.size() ? fromPoints(at + 1) : mRunEnd;
}

QString TranscriptDOM::piece(bool copied, qsizetype from, qsizetype length) const
{
    if (length <= 0) {
        return QString();
    }
    return copied ? mStore->copied.mid(from, length) : mStore->source.text(from, length);
}

QString TranscriptDOM::timeTextAt(qint64 at) const
{
    return piece(timeCopied(size_t(at)), fromPoints(size_t(at)), timeLengthPointsAt(at));
}

QString TranscriptDOM::contentAt(qint64 at) const
{
    const size_t index = size_t(at);
    const Odd* odd = oddOf(index);
    // A timecode text given as a copy to an index built from a source takes copied content only.
    QString result;
    if (!mFromSource || odd == nullptr || !odd->timeCopied) {
        const qsizetype from = contentFrom(index);
        result = piece(!mFromSource, from, contentEnd(index) - from);
    }
    if (odd != nullptr) {
        result += odd->copiedContent;
    }
    return result;
}

TimeCode TranscriptDOM::readTime(size_t at) const
{
    TimeCode time;
    time.setTime(timeTextAt(qint64(at)), mFrameRate);
    return time;
}

TimeCode TranscriptDOM::timeAt(qint64 at) const
{
    if (mTimesReady.load(std::memory_order_acquire)) {
        return mTimes->at(size_t(at), mTimeBase);
    }
    // One time is read again at little cost; every time is read once, by the order by time.
    return readTime(size_t(at));
}

void TranscriptDOM::appendSpan(qsizetype from, qint64 offsetChars, qint64 lengthChars, qsizetype lengthPoints)
{
    const size_t at = mOffsets.size();
    mOffsets.push_back(offsetChars);
    placeFrom(at, from);
    Lengths lengths;
    lengths.chars = quint16(std::clamp<qint64>(lengthChars, 0, kShortLength));
    lengths.points = quint16(std::clamp<qint64>(lengthPoints, 0, kShortLength));
    if (lengths.chars == kShortLength || lengths.points == kShortLength) {
        Odd& odd = oddToWrite(at);
        odd.lengthChars = lengthChars;
        odd.lengthPoints = lengthPoints;
        lengths.chars = quint16(kShortLength);
        lengths.points = quint16(kShortLength);
    }
    mLengths.push_back(lengths);
    if (mSpansReady.load(std::memory_order_relaxed)) {
        mSpans.push_back(makeSpan(at));
    }
}

qsizetype TranscriptDOM::fromDifference(size_t at) const
{
    if (mFromSteps.empty() || at < mFromSteps.front().first) {
        return 0;
    }
    const auto step = std::upper_bound(mFromSteps.begin(), mFromSteps.end(), at,
                                       [](size_t i, const auto& entry) { return i < entry.first; });
    return std::prev(step)->second;
}

qsizetype TranscriptDOM::fromPoints(size_t at) const
{
    return qsizetype(mOffsets[at]) + fromDifference(at);
}

void TranscriptDOM::placeFrom(size_t at, qsizetype from)
{
    const qsizetype difference = from - qsizetype(mOffsets[at]);
    const qsizetype current = mFromSteps.empty() ? 0 : mFromSteps.back().second;
    if (difference == current) {
        return;
    }
    if (!mFromSteps.empty() && mFromSteps.back().first == at) {
        mFromSteps.back().second = difference;
    } else {
        mFromSteps.emplace_back(at, difference);
    }
}

size_t TranscriptDOM::firstFromAtOrAfter(qsizetype points) const
{
    size_t low = 0;
    size_t high = mOffsets.size();
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (fromPoints(middle) < points) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

void TranscriptDOM::tpTextRunAt(qsizetype from, qsizetype length)
{
    if (length <= 0) {
        return;
    }
    if (mOffsets.empty()) {
        if (mPrologue.isEmpty() && mProloguePoints == 0) {
            mPrologueFrom = from;
            mProloguePoints = length;
        } else if (mPrologue.isEmpty() && mPrologueFrom + mProloguePoints == from) {
            mProloguePoints += length;
        } else {
            mPrologue += mStore->source.text(from, length);
        }
        return;
    }
    const size_t last = mOffsets.size() - 1;
    const Odd* odd = oddOf(last);
    if (!mFromSource || (odd != nullptr && odd->timeCopied)) {
        // A span whose timecode text was copied keeps copied content only.
        return;
    }
    if (odd == nullptr || odd->copiedContent.isEmpty()) {
        if (from == mRunEnd) {
            mRunEnd += length;
        } else if (mRunEnd == contentFrom(last)) {
            // The first run after the timecode, elsewhere in the source.
            Odd& placed = oddToWrite(last);
            placed.contentFrom = from;
            mRunEnd = from + length;
        } else {
            oddToWrite(last).copiedContent += mStore->source.text(from, length);
        }
    } else {
        oddToWrite(last).copiedContent += mStore->source.text(from, length);
    }
    if (mSpansReady.load(std::memory_order_relaxed)) {
        mSpans.back()->addContentAt(from, length);
    }
}

void TranscriptDOM::tpTimeCodeAt(qsizetype from, qsizetype length, qint64 offsetChars, qint64 lengthChars)
{
    if (!mOffsets.empty() && mKeepsText && !timeCopied(mOffsets.size() - 1) && mRunEnd != from) {
        oddToWrite(mOffsets.size() - 1).contentEnd = mRunEnd;
    }
    mRunEnd = from + length;
    appendSpan(from, offsetChars, lengthChars, length);
}

void TranscriptDOM::tpTextRun(QStringView text)
{
    if (mOffsets.empty()) {
        mPrologue += text;
        return;
    }
    if (text.isEmpty()) {
        return;
    }
    if (!mFromSource) {
        mStore->copied += text;
        mRunEnd = mStore->copied.size();
    } else {
        oddToWrite(mOffsets.size() - 1).copiedContent += text;
    }
    if (mSpansReady.load(std::memory_order_relaxed)) {
        mSpans.back()->addContent(text);
    }
}

void TranscriptDOM::tpTimeCode(const QString& text, qint64 offsetChars)
{
    const qsizetype from = mStore->copied.size();
    mStore->copied += text;
    const qint64 lengthChars = StringCounter::countCharacters(text);
    if (!mFromSource) {
        mRunEnd = mStore->copied.size();
        appendSpan(from, offsetChars, lengthChars, text.size());
        return;
    }
    // A copied timecode text among pieces of a source.
    if (!mOffsets.empty() && !timeCopied(mOffsets.size() - 1)) {
        oddToWrite(mOffsets.size() - 1).contentEnd = mKeepsText ? mRunEnd : -1;
    }
    Odd& odd = oddToWrite(mOffsets.size());
    odd.timeCopied = true;
    odd.contentFrom = 0;
    odd.contentEnd = 0;
    appendSpan(from, offsetChars, lengthChars, text.size());
}

TranscriptTimeSpanRef TranscriptDOM::makeSpan(size_t at) const
{
    auto placed = std::make_shared<PlacedSpan<SpanStore>>(mStore, mFrameRate);
    TranscriptTimeSpan& span = placed->span;
    const Odd* odd = oddOf(at);
    if (!timeCopied(at)) {
        span.addTimeAt(&mStore->source, fromPoints(at), timeLengthPointsAt(qint64(at)), mOffsets[at],
                       timeLengthCharsAt(qint64(at)));
        const qsizetype from = contentFrom(at);
        span.addContentAt(from, contentEnd(at) - from);
        if (odd != nullptr) {
            span.addContent(odd->copiedContent);
        }
    } else {
        span.addTime(timeTextAt(qint64(at)), mOffsets[at]);
        span.addContent(contentAt(qint64(at)));
    }
    return TranscriptTimeSpanRef(placed, &placed->span);
}

TranscriptTimeSpanRef TranscriptDOM::spanAt(size_t at) const
{
    if (mSpansReady.load(std::memory_order_acquire)) {
        return mSpans[at];
    }
    return makeSpan(at);
}

const TranscriptTimeSpanList& TranscriptDOM::spans() const
{
    if (mSpansReady.load(std::memory_order_acquire)) {
        return mSpans;
    }
    const std::lock_guard<std::mutex> lock(mSpansMutex);
    if (!mSpansReady.load(std::memory_order_relaxed)) {
        TranscriptTimeSpanList all;
        all.reserve(mOffsets.size());
        for (size_t at = 0; at < mOffsets.size(); ++at) {
            all.push_back(makeSpan(at));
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
    // Spans with facts kept apart come only from build steps other than the parser's.
    if (!previous.mFromSource || !previous.mKeepsText || !previous.mOdd.empty() || edited == nullptr ||
        !edited->mFromSource || !edited->mKeepsText || !edited->mOdd.empty() ||
        edited->mFrameRate != previous.mFrameRate || firstLine < 0 || lastOldLine < firstLine - 1 ||
        lastNewLine < firstLine - 1 || static_cast<size_t>(lastOldLine) >= oldSource.lineStarts().size() ||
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
    const size_t removedFrom = previous.firstFromAtOrAfter(oldFrom);
    const size_t removedTo = previous.firstFromAtOrAfter(oldTo);
    // The characters before the edited lines, counted from the last span before them.
    qint64 startChars = 0;
    if (removedFrom > 0) {
        const size_t before = removedFrom - 1;
        const qsizetype end = previous.fromPoints(before) + previous.timeLengthPointsAt(qint64(before));
        startChars = previous.mOffsets[before] + previous.timeLengthCharsAt(qint64(before)) +
                     StringCounter::countCharacters(oldSource.text(end, oldFrom - end));
    } else {
        startChars = StringCounter::countCharacters(oldSource.text(0, oldFrom));
    }
    const qint64 shiftChars = StringCounter::countCharacters(source.text(newFrom, newTo - newFrom)) -
                              StringCounter::countCharacters(oldSource.text(oldFrom, oldTo - oldFrom));
    const qsizetype shiftPoints = (newTo - newFrom) - (oldTo - oldFrom);

    auto dom = std::make_shared<TranscriptDOM>(previous.mFrameRate);
    dom->setSource(std::move(source));
    dom->mKeepsText = true;
    dom->mRunEnd = dom->mStore->source.size();
    const size_t added = edited->mOffsets.size();
    const size_t total = count - (removedTo - removedFrom) + added;
    dom->mOffsets.resize(total);
    dom->mLengths.resize(total);
    std::copy(previous.mOffsets.begin(), previous.mOffsets.begin() + qsizetype(removedFrom),
              dom->mOffsets.begin());
    // The steps of the spans before the edited lines hold as they were.
    for (const auto& step : previous.mFromSteps) {
        if (step.first >= removedFrom) {
            break;
        }
        dom->mFromSteps.push_back(step);
    }
    std::copy(previous.mLengths.begin(), previous.mLengths.begin() + qsizetype(removedFrom),
              dom->mLengths.begin());
    for (size_t at = 0; at < added; ++at) {
        const size_t to = removedFrom + at;
        dom->mOffsets[to] = startChars + edited->mOffsets[at];
        dom->placeFrom(to, newFrom + edited->fromPoints(at));
        dom->mLengths[to] = edited->mLengths[at];
    }
    for (size_t at = removedTo; at < count; ++at) {
        dom->mOffsets[at - removedTo + removedFrom + added] = previous.mOffsets[at] + shiftChars;
    }
    // The spans after them moved by as many units and characters as the edit added: their
    // differences moved by the difference of the two.
    if (removedTo < count) {
        const qsizetype moved = shiftPoints - qsizetype(shiftChars);
        const size_t to = removedFrom + added;
        dom->placeFrom(to, dom->mOffsets[to] + previous.fromDifference(removedTo) + moved);
        for (auto step = std::upper_bound(previous.mFromSteps.begin(), previous.mFromSteps.end(), removedTo,
                                          [](size_t i, const auto&e) { return i < e.first; });
             step != previous.mFromSteps.end(); ++step) {
            const size_t at = step->first - removedTo + to;
            dom->placeFrom(at, dom->mOffsets[at] + step->second + moved);
        }
    }
    std::copy(previous.mLengths.begin() + qsizetype(removedTo), previous.mLengths.end(),
              dom->mLengths.begin() + qsizetype(removedFrom + added));
    dom->mPrologueFrom = 0;
    dom->mProloguePoints = total == 0 ? dom->mStore->source.size() : dom->fromPoints(0);

    // The times read stay read: those of the spans kept, and the few of the edited lines read now.
    if (!previous.mTimesReady.load(std::memory_order_acquire)) {
        return dom;
    }
    const Times& oldTimes = *previous.mTimes;
    auto times = std::make_shared<Times>();
    times->units.reserve(total);
    times->addRange(oldTimes, 0, removedFrom);
    for (size_t at = 0; at < added; ++at) {
        times->add(dom->readTime(removedFrom + at), dom->mTimeBase);
    }
    times->addRange(oldTimes, removedTo, count);
    dom->mTimes = std::move(times);
    dom->mTimesReady.store(true, std::memory_order_release);

    if (!previous.mByTimeReady.load(std::memory_order_acquire)) {
        return dom;
    }
    const bool previousTextOrder = previous.mOrderByTime == nullptr;
    // The same timecode texts at the same places: the times and their order are those of before.
    bool sameTexts = added == removedTo - removedFrom;
    for (size_t at = 0; sameTexts && at < added; ++at) {
        sameTexts = edited->timeTextAt(qint64(at)) == previous.timeTextAt(qint64(removedFrom + at));
    }
    if (sameTexts) {
        dom->mOrderByTime = previous.mOrderByTime;
        dom->mByTimeReady.store(true, std::memory_order_release);
        return dom;
    }
    // A text in time order stays so when the new spans are in order among themselves and with their
    // neighbours: then an index built alone finds its text order to be its order by time too.
    if (previousTextOrder) {
        bool inOrder = true;
        const size_t last = std::min(total, removedFrom + added + 1);
        for (size_t at = removedFrom == 0 ? 1 : removedFrom; inOrder && at < last; ++at) {
            inOrder =
                !(dom->mTimes->at(at, dom->mTimeBase).compare(dom->mTimes->at(at - 1, dom->mTimeBase)) < 0);
        }
        if (inOrder) {
            dom->mByTimeReady.store(true, std::memory_order_release);
        }
    }
    return dom;
}

void TranscriptDOM::reuseTimesOf(const TranscriptDOM& previous)
{
    // Only an index that was asked for its order by time has read every time; the few times that
    // single lookups read are read again at little cost, and a walk over the spans is not.
    if (&previous == this || previous.mFrameRate != mFrameRate ||
        !previous.mByTimeReady.load(std::memory_order_acquire) ||
        mTimesReady.load(std::memory_order_relaxed)) {
        return;
    }
    const size_t count = mOffsets.size();
    const size_t oldCount = previous.mOffsets.size();
    // Whether two spans read the same timecode text, read in place where the texts allow it: a new
    // index compares a million spans this way. The lines are where each source holds its text,
    // kept between calls over spans in order.
    size_t line = 0;
    size_t oldLine = 0;
    const auto sameText = [&](size_t at, size_t oldAt) {
        const qsizetype points = timeLengthPointsAt(qint64(at));
        if (points != previous.timeLengthPointsAt(qint64(oldAt))) {
            return false;
        }
        if (!timeCopied(at) && !previous.timeCopied(oldAt)) {
            const std::optional<QStringView> mine = mStore->source.view(fromPoints(at), points, line);
            const std::optional<QStringView> theirs =
                previous.mStore->source.view(previous.fromPoints(oldAt), points, oldLine);
            if (mine && theirs) {
                return *mine == *theirs;
            }
        }
        return timeTextAt(qint64(at)) == previous.timeTextAt(qint64(oldAt));
    };
    // The unchanged spans before the edited stretch, then those after it.
    size_t front = 0;
    while (front < count && front < oldCount && sameText(front, front)) {
        ++front;
    }
    line = std::numeric_limits<size_t>::max() - 1;
    oldLine = line;
    size_t back = 0;
    while (back < count - front && back < oldCount - front &&
           sameText(count - 1 - back, oldCount - 1 - back)) {
        ++back;
    }
    // A time reads the same from the same text at the same rate.
    const Times& oldTimes = *previous.mTimes;
    auto times = std::make_shared<Times>();
    times->units.reserve(count);
    times->addRange(oldTimes, 0, front);
    for (size_t at = front; at < count - back; ++at) {
        times->add(readTime(at), mTimeBase);
    }
    times->addRange(oldTimes, oldCount - back, oldCount);
    {
        const std::lock_guard<std::mutex> lock(mByTimeMutex);
        mTimes = std::move(times);
        mTimesReady.store(true, std::memory_order_release);
    }
    // The last index was asked for its order by time, so this one will be too: order it now, while
    // it is still private to the thread that built it.
    if (front < count || count != oldCount) {
        finishOrder();
        return;
    }
    // Every timecode text is as it was (the edit changed only the words between them): the sort
    // sees the same times in the same order as the last index's did and puts the spans where it put
    // those, so that order carries over, span for span.
    const std::lock_guard<std::mutex> lock(mByTimeMutex);
    mOrderByTime = previous.mOrderByTime;
    mByTimeReady.store(true, std::memory_order_release);
}

void TranscriptDOM::makeOrder() const
{
    if (mByTimeReady.load(std::memory_order_acquire)) {
        return;
    }
    const std::lock_guard<std::mutex> lock(mByTimeMutex);
    if (mByTimeReady.load(std::memory_order_relaxed)) {
        return;
    }
    const size_t count = mOffsets.size();
    if (!mTimesReady.load(std::memory_order_relaxed)) {
        // Read every time first, so the sort compares ready values.
        auto read = std::make_shared<Times>();
        read->units.reserve(count);
        for (size_t at = 0; at < count; ++at) {
            read->add(readTime(at), mTimeBase);
        }
        mTimes = std::move(read);
        mTimesReady.store(true, std::memory_order_release);
    }
    const Times& times = *mTimes;
    // Transcripts are mostly written in time order: then the text order already is an order by
    // time (spans of equal times have no order among themselves), and a million spans need one
    // pass instead of a sort.
    bool inOrder = true;
    for (size_t at = 1; inOrder && at < count; ++at) {
        inOrder = !(times.at(at, mTimeBase).compare(times.at(at - 1, mTimeBase)) < 0);
    }
    if (!inOrder) {
        constexpr double kOtherTime = std::numeric_limits<double>::quiet_NaN();
        const double base = double(mTimeBase);
        std::vector<Order::Entry> entries(count);
        for (size_t at = 0; at < count; ++at) {
            const qint64 units = times.units[at];
            entries[at] = {units != Times::kApart ? double(units) / base * base : kOtherTime, quint32(at)};
        }
        mOrderByTime = std::make_shared<Order>(mTimes, mTimeBase, std::move(entries));
    }
    mByTimeReady.store(true, std::memory_order_release);
}

void TranscriptDOM::finishOrder() const
{
    makeOrder();
    if (mOrderByTime != nullptr) {
        mOrderByTime->finish();
    }
}

size_t TranscriptDOM::textIndex(size_t rank) const
{
    return mOrderByTime == nullptr ? rank : mOrderByTime->textIndex(rank);
}

qint64 TranscriptDOM::indexByTime(qint64 rank) const
{
    makeOrder();
    return qint64(textIndex(size_t(rank)));
}

const TranscriptTimeSpanList& TranscriptDOM::spansByTime() const
{
    if (mSpansByTimeReady.load(std::memory_order_acquire)) {
        return mSpansByTime;
    }
    finishOrder();
    const TranscriptTimeSpanList& all = spans();
    const std::lock_guard<std::mutex> lock(mSpansMutex);
    if (!mSpansByTimeReady.load(std::memory_order_relaxed)) {
        TranscriptTimeSpanList byTime;
        byTime.reserve(all.size());
        for (size_t rank = 0; rank < all.size(); ++rank) {
            byTime.push_back(all[textIndex(rank)]);
        }
        mSpansByTime = std::move(byTime);
        mSpansByTimeReady.store(true, std::memory_order_release);
    }
    return mSpansByTime;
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
size_t TranscriptDOM::firstNotEarlier(const TimeCode& time) const
{
    // While the order is not sorted through, counting the earlier times costs one pass; a search
    // would sort on its way to some twenty ranks.
    if (mOrderByTime != nullptr) {
        if (const std::optional<size_t> count = mOrderByTime->countEarlier(time.getTime(mTimeBase), false)) {
            return *count;
        }
    }
    return firstRankNot(
        mOffsets.size(), [&](size_t rank) { return mTimes->at(textIndex(rank), mTimeBase); },
        [&](const TimeCode& t) { return t.compare(time) < 0; });
}

// Index of the first time later than the time.
size_t TranscriptDOM::firstLater(const TimeCode& time) const
{
    if (mOrderByTime != nullptr) {
        if (const std::optional<size_t> count = mOrderByTime->countEarlier(time.getTime(mTimeBase), true)) {
            return *count;
        }
    }
    return firstRankNot(
        mOffsets.size(), [&](size_t rank) { return mTimes->at(textIndex(rank), mTimeBase); },
        [&](const TimeCode& t) { return t.compare(time) <= 0; });
}

std::vector<TimeCode> TranscriptDOM::timesByTime() const
{
    finishOrder();
    std::vector<TimeCode> times;
    times.reserve(mOffsets.size());
    for (size_t rank = 0; rank < mOffsets.size(); ++rank) {
        times.push_back(mTimes->at(textIndex(rank), mTimeBase));
    }
    return times;
}

TranscriptTimeSpanRef TranscriptDOM::getClosestSpan(const TimeCode& time) const
{
    const size_t count = mOffsets.size();
    if (count == 0) {
        return nullptr;
    }
    makeOrder();
    const size_t found = firstNotEarlier(time);
    if (found == count) {
        return spanAt(textIndex(count - 1));
    }
    if (found == 0 || mTimes->at(textIndex(found), mTimeBase).compare(time) == 0) {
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
    makeOrder();
    const size_t found = firstLater(time);
    if (found == mOffsets.size()) {
        return nullptr;
    }
    return spanAt(textIndex(found));
}

TranscriptTimeSpanRef TranscriptDOM::spanBefore(const TimeCode& time) const
{
    makeOrder();
    const size_t found = firstNotEarlier(time);
    if (found == 0) {
        return nullptr;
    }
    return spanAt(textIndex(found - 1));
}

qint64 TranscriptDOM::coveringSpan(qint64 position) const
{
    // The last span that starts at or before the position; spans never overlap.
    const size_t found =
        static_cast<size_t>(std::upper_bound(mOffsets.begin(), mOffsets.end(), position) - mOffsets.begin());
    if (found == 0) {
        return -1;
    }
    const size_t at = found - 1;
    return position < mOffsets[at] + timeLengthCharsAt(qint64(at)) ? qint64(at) : -1;
}

qint64 TranscriptDOM::spanHoldingSelection(qint64 start, qint64 length) const
{
    const qint64 at = coveringSpan(start);
    if (at < 0) {
        return -1;
    }
    // The span's own test, as its object answers it.
    const qint64 offset = mOffsets[size_t(at)];
    const qint64 end = SaturatingMath::satAdd(offset, timeLengthCharsAt(at));
    if (length == 0) {
        return offset < start && start < end ? at : -1;
    }
    // Saturated, so that a selection reaching past the end of every text ends after the timecode.
    return offset <= start && SaturatingMath::satAdd(start, length) <= end ? at : -1;
}

TranscriptTimeSpanRef TranscriptDOM::timespanAtCharPos(qint64 position) const
{
    const qint64 at = coveringSpan(position);
    return at < 0 ? nullptr : spanAt(size_t(at));
}

TranscriptTimeSpanRef TranscriptDOM::timespanContainingSelection(qint64 start, qint64 length) const
{
    const qint64 at = spanHoldingSelection(start, length);
    return at < 0 ? nullptr : spanAt(size_t(at));
}

std::optional<TimeCode> TranscriptDOM::timecodeAtCharPos(qint64 position) const
{
    const qint64 at = coveringSpan(position);
    if (at < 0) {
        return std::nullopt;
    }
    return timeAt(at);
}

std::optional<TimeCode> TranscriptDOM::timecodeContainingSelection(qint64 start, qint64 length) const
{
    const qint64 at = spanHoldingSelection(start, length);
    if (at < 0) {
        return std::nullopt;
    }
    return timeAt(at);
}
