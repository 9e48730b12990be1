/*
 * Checks that TimeSpanSorter orders shared spans by offset or by time within the caller's own
 * array. sortByOffset() and sortByTime() choose the mode and leave it set, while introSort()
 * called directly uses whatever mode the sorter already has. A counting subclass uses that to sort
 * with no valid mode. Offsets double as labels for reading off the resulting order, and the last
 * test compares random arrays with what std::sort gives.
 */
#include "transcript/TimeSpanSorter.h"
#include "core/NilObjectException.h"
#include "timecode/TimeCode.h"
#include "transcript/TranscriptTimeSpan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

using SpanRef = std::shared_ptr<TranscriptTimeSpan>;
using Spans = TimeSpanSorter::Spans;

SpanRef makeSpan(const QString& timecode, qint64 offset, qint64 rate = TimeCode::kRate30)
{
    auto span = std::make_shared<TranscriptTimeSpan>(rate);
    span->addTime(timecode, offset);
    return span;
}

// 75 gives [00:01:15.00]. The hour is fixed at 00, so the argument should stay below 3600.
QString timecodeAt(int seconds)
{
    return QStringLiteral("[00:%1:%2.00]")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

std::vector<qint64> offsetsOf(const Spans& spans)
{
    std::vector<qint64> offsets;
    for (const auto& span : spans) {
        offsets.push_back(span->offsetChars());
    }
    return offsets;
}

// Counts the comparisons and lets the tests sort in the mode they choose.
class CountingSpanSorter : public TimeSpanSorter
{
public:
    // Only counts; the base class still decides the order, so results are those of the plain
    // sorter.
    qint64 eventCompare(const SpanRef& a, const SpanRef& b) const override
    {
        ++comparisons;
        return TimeSpanSorter::eventCompare(a, b);
    }
    // Sets the mode without sorting, so introSort() can run in one that neither sort method
    // chooses.
    void setMode(qint64 mode) { mSortField = mode; }
    using TimeSpanSorter::isEventImplemented;
    // Mutable because eventCompare() is const and still has to count.
    mutable qint64 comparisons = 0;
};

} // namespace

TEST(TimeSpanSorter, SortsByOffset)
{
    Spans spans{makeSpan(timecodeAt(1), 40), makeSpan(timecodeAt(2), 7), makeSpan(timecodeAt(3), 19)};
    TimeSpanSorter sorter;
    sorter.sortByOffset(spans);
    EXPECT_EQ(offsetsOf(spans), (std::vector<qint64>{7, 19, 40}));
    EXPECT_EQ(sorter.sortField(), TimeSpanSorter::kSortByOffset);
}

TEST(TimeSpanSorter, SortsByTimeWhateverTheOffsets)
{
    // The times 5, 1 and 3 seconds sort to 1, 3, 5, which carries the offsets along as 14, 28, 0.
    // Sorting by offset would have left the array as it is.
    Spans spans{makeSpan(QStringLiteral("[00:00:05.00]"), 0), makeSpan(QStringLiteral("[00:00:01.00]"), 14),
                makeSpan(QStringLiteral("[00:00:03.00]"), 28)};
    TimeSpanSorter sorter;
    sorter.sortByTime(spans);
    EXPECT_EQ(offsetsOf(spans), (std::vector<qint64>{14, 28, 0}));
    EXPECT_EQ(sorter.sortField(), TimeSpanSorter::kSortByTime);
    EXPECT_LT(spans[0]->time().compare(spans[1]->time()), 0);
}

TEST(TimeSpanSorter, SortsTheCallersArrayItself)
{
    Spans spans{makeSpan(timecodeAt(9), 0), makeSpan(timecodeAt(4), 20)};
    // A second reference to the same span, so the check below compares identity and not contents.
    const SpanRef later = spans[0];
    TimeSpanSorter sorter;
    sorter.sortByTime(spans);
    EXPECT_EQ(spans[1], later); // the same objects, moved within the caller's array
}

TEST(TimeSpanSorter, EmptyAndSingleArraysNeedNoComparison)
{
    CountingSpanSorter sorter;
    Spans none;
    sorter.sortByTime(none);
    EXPECT_TRUE(none.empty());
    Spans one{makeSpan(timecodeAt(1), 5)};
    sorter.sortByOffset(one);
    sorter.sortByTime(one);
    EXPECT_EQ(one.size(), 1u);
    EXPECT_EQ(sorter.comparisons, 0);
    EXPECT_TRUE(sorter.isEventImplemented(QStringLiteral("Compare")));
    EXPECT_FALSE(sorter.isEventImplemented(QStringLiteral("ExceptionRaised")));
}

TEST(TimeSpanSorter, UnsetModeTreatsAllSpansAsEqual)
{
    for (int n = 1; n <= 25; ++n) {
        SCOPED_TRACE(n);
        Spans spans;
        for (int i = 0; i < n; ++i) {
            spans.push_back(makeSpan(timecodeAt(n - i), 100 - i)); // descending in both
        }
        const Spans before = spans;
        CountingSpanSorter sorter;
        sorter.introSort(spans);
        Spans expected = before;
        // With every comparison equal, up to 10 spans stay put, but from 11 on the middle and last
        // ones change places: n = 11 swaps indexes 5 and 10, n = 25 swaps 12 and 24. Callers
        // cannot count on equal spans keeping their order.
        if (n >= 11) {
            std::swap(expected[static_cast<std::size_t>((n - 1) / 2)], expected.back());
        }
        EXPECT_EQ(spans, expected);
        EXPECT_EQ(sorter.sortField(), 0);
    }
}

TEST(TimeSpanSorter, MissingSpanFailsInBothModesButNotUnset)
{
    for (const qint64 mode : {TimeSpanSorter::kSortByOffset, TimeSpanSorter::kSortByTime}) {
        SCOPED_TRACE(mode);
        Spans spans{makeSpan(timecodeAt(3), 3), nullptr, makeSpan(timecodeAt(1), 1)};
        TimeSpanSorter sorter;
        if (mode == TimeSpanSorter::kSortByOffset) {
            EXPECT_THROW(sorter.sortByOffset(spans), NilObjectException);
        } else {
            EXPECT_THROW(sorter.sortByTime(spans), NilObjectException);
        }
        // The array still holds every span it held.
        EXPECT_EQ(std::count(spans.begin(), spans.end(), nullptr), 1);
        EXPECT_EQ(spans.size(), 3u);
    }
    Spans spans{makeSpan(timecodeAt(3), 3), nullptr, makeSpan(timecodeAt(1), 1)};
    CountingSpanSorter sorter;
    // In this mode a comparison does not need the spans themselves, so the missing one raises
    // nothing. The count below proves that comparisons did take place.
    sorter.setMode(7);
    EXPECT_NO_THROW(sorter.introSort(spans));
    EXPECT_GT(sorter.comparisons, 0);
    // All three count as equal and the array is short, so the gap stays in the middle.
    EXPECT_EQ(spans[1], nullptr);
}

TEST(TimeSpanSorter, ManySpansAgreeWithTheStandardSort)
{
    std::mt19937 random(11);
    for (int round = 0; round < 30; ++round) {
        const int n = static_cast<int>(random() % 200);
        Spans spans;
        for (int i = 0; i < n; ++i) {
            // Few distinct times, so many spans share one.
            spans.push_back(makeSpan(timecodeAt(static_cast<int>(random() % 15)), i * 14));
        }
        std::shuffle(spans.begin(), spans.end(), random);

        Spans byTime = spans;
        TimeSpanSorter timeSorter;
        timeSorter.sortByTime(byTime);
        for (std::size_t i = 1; i < byTime.size(); ++i) {
            ASSERT_LE(byTime[i - 1]->time().compare(byTime[i]->time()), 0);
        }
        // Takes copies and sorts them by pointer, which shows that both arrays hold the same
        // objects. The order check alone would accept a sort that lost one span and doubled
        // another.
        auto sortedSame = [](Spans a, Spans b) {
            std::sort(a.begin(), a.end());
            std::sort(b.begin(), b.end());
            return a == b;
        };
        EXPECT_TRUE(sortedSame(byTime, spans));

        Spans byOffset = spans;
        TimeSpanSorter offsetSorter;
        offsetSorter.sortByOffset(byOffset);
        // Offsets are multiples of 14 and differ for each span, so only one order is right and the
        // arrays can be compared whole. Shared times allow several, hence the looser checks above.
        Spans expected = spans;
        std::sort(expected.begin(), expected.end(),
                  [](const SpanRef& a, const SpanRef& b) { return a->offsetChars() < b->offsetChars(); });
        EXPECT_EQ(byOffset, expected);
    }
}
