/*
 * Checks the sorts of ArraySorter for their order, stability, number of comparisons and behaviour
 * when a comparison throws. Each item has a key to sort by and a label holding its starting index,
 * so the labels show where equal elements went. CountingSorter counts comparisons, and a subclass
 * here also counts the ranges given to heap sort. One table lists the sorts, so that shared tests
 * can run them all on the same input, with std::stable_sort as the reference. Random input comes
 * from fixed seeds, so a failure can be repeated.
 */
#include "SorterTestItems.h"

#include "transcript/ArraySorter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <random>

using namespace sortertest;

namespace {

using RangeSort = std::function<void(CountingSorter&, Items&)>;

// For a sort marked stable the tests demand the exact order of labels. For the others they check
// the keys and that each label is still there once.
struct NamedSort
{
    const char* name;
    RangeSort sort;
    bool stable;
};

const std::vector<NamedSort>& allSorts()
{
    // SmallArraysGoToStableInsertionSort picks entries 2 and 4 by position, so a new sort belongs
    // at the end or those indices must change.
    static const std::vector<NamedSort> sorts{
        {"HeapSort", [](CountingSorter& s, Items& a) { s.heapSort(a); }, false},
        {"InsertionSort", [](CountingSorter& s, Items& a) { s.insertionSort(a); }, true},
        {"IntroSort", [](CountingSorter& s, Items& a) { s.introSort(a); }, false},
        {"MergeSort", [](CountingSorter& s, Items& a) { s.mergeSort(a); }, true},
        {"QuickSort", [](CountingSorter& s, Items& a) { s.quickSort(a); }, false},
        {"ShellSort", [](CountingSorter& s, Items& a) { s.shellSort(a); }, false},
    };
    return sorts;
}

// Serves both as sorted keys and as the expected labels of an array that was not rearranged.
std::vector<int> ascending(int n)
{
    std::vector<int> keys(static_cast<std::size_t>(n));
    std::iota(keys.begin(), keys.end(), 0);
    return keys;
}

std::vector<int> descending(int n)
{
    auto keys = ascending(n);
    std::reverse(keys.begin(), keys.end());
    return keys;
}

// Equals ascending(n) exactly when each of the n items is present once, so a lost or doubled
// element shows up whatever the order.
std::vector<int> sortedLabels(const Items& items)
{
    auto labels = labelsOf(items);
    std::sort(labels.begin(), labels.end());
    return labels;
}

// Records the ranges that fell back to heap sort.
class HeapWatchingSorter : public CountingSorter
{
public:
    // Both bounds are inclusive, so a difference of at least 1 means two or more elements. Ranges
    // of one or none need no work and are not counted as a fallback.
    void pHeapSort(Items& items, qint64 first, qint64 last) override
    {
        if (last - first >= 1) {
            ++heapRanges;
        }
        CountingSorter::pHeapSort(items, first, last);
    }
    int heapRanges = 0;
};

// Key 0 stands at indices 3, 7 and 11, key 1 at 1, 5 and 9, and key 2 at the even ones. A stable
// sort thus gives the labels 3 7 11 1 5 9 0 2 4 6 8 10, and another order shows which equal
// elements were moved.
const std::vector<int> kTwelve{2, 1, 2, 0, 2, 1, 2, 0, 2, 1, 2, 0};

} // namespace

TEST(ArraySorterSorts, WorkedExamplesGiveExactOrderAndComparisonCount)
{
    // A count of -1 is not checked. Insertion of 2 1 2 1 0 costs 1 + 1 + 3 + 4 = 9, as each
    // element is compared leftwards until one that is not greater stops it; ten descending keys
    // cost 1 + 2 + ... + 9 = 45. For 25 descending keys, shell sort makes 27 comparisons with gap
    // 8 and 87 with gap 1, together 114. Runs already in order merge with one comparison, the end
    // of the left against the start of the right.
    const struct
    {
        const char* name;
        RangeSort sort;
        std::vector<int> keys;
        std::vector<int> labels;
        qint64 comparisons;
    } cases[] = {
        {"insertion 2 1 2 1 0",
         [](CountingSorter& s, Items& a) { s.pInsertionSort(a, 0, 4); },
         {2, 1, 2, 1, 0},
         {4, 1, 3, 0, 2},
         9},
        {"insertion of ten descending", [](CountingSorter& s, Items& a) { s.pInsertionSort(a, 0, 9); },
         descending(10), descending(10), 45},
        {"merge sort of twelve",
         [](CountingSorter& s, Items& a) { s.pMergeSort(a, 0, 11); },
         kTwelve,
         {3, 7, 11, 1, 5, 9, 0, 2, 4, 6, 8, 10},
         31},
        {"shell sort of twelve",
         [](CountingSorter& s, Items& a) { s.shellSort(a); },
         kTwelve,
         {3, 7, 11, 1, 5, 9, 0, 2, 4, 6, 8, 10},
         36},
        {"heap sort of twelve",
         [](CountingSorter& s, Items& a) { s.pHeapSort(a, 0, 11); },
         kTwelve,
         {3, 11, 7, 5, 9, 1, 6, 2, 10, 4, 8, 0},
         41},
        {"intro sort of twelve",
         [](CountingSorter& s, Items& a) { s.introSort(a); },
         kTwelve,
         {3, 7, 11, 1, 5, 9, 6, 0, 8, 10, 2, 4},
         -1},
        {"quicksort of twelve",
         [](CountingSorter& s, Items& a) { s.quickSort(a); },
         kTwelve,
         {3, 7, 11, 1, 5, 9, 6, 0, 8, 10, 2, 4},
         -1},
        {"heap sort of two equal",
         [](CountingSorter& s, Items& a) { s.pHeapSort(a, 0, 1); },
         {5, 5},
         {1, 0},
         1},
        {"heap sort of three equal",
         [](CountingSorter& s, Items& a) { s.pHeapSort(a, 0, 2); },
         {5, 5, 5},
         {2, 1, 0},
         -1},
        {"merge 1 3 5 with 2 4",
         [](CountingSorter& s, Items& a) { s.merge(a, 0, 2, 4); },
         {1, 3, 5, 2, 4},
         {0, 3, 1, 4, 2},
         -1},
        {"merge of runs already in order",
         [](CountingSorter& s, Items& a) { s.merge(a, 0, 2, 4); },
         {1, 2, 3, 3, 4},
         {0, 1, 2, 3, 4},
         1},
        {"merge 2 2 with 1 2",
         [](CountingSorter& s, Items& a) { s.merge(a, 0, 1, 3); },
         {2, 2, 1, 2},
         {2, 0, 1, 3},
         -1},
        {"shell sort of 25 descending", [](CountingSorter& s, Items& a) { s.shellSort(a); }, descending(25),
         descending(25), 114},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CountingSorter sorter;
        Items items = makeItems(c.keys);
        // The bounds in the table are inclusive indices: merge(a, 0, 2, 4) joins the run from 0 to
        // 2 with the run from 3 to 4.
        c.sort(sorter, items);
        EXPECT_EQ(labelsOf(items), c.labels);
        if (c.comparisons >= 0) {
            EXPECT_EQ(sorter.comparisons, c.comparisons);
        }
        // A throwing comparison leaves a report, so an undisturbed sort must end with none.
        EXPECT_TRUE(sorter.reports.isEmpty());
    }
}

TEST(ArraySorterSorts, HeapSortOfDigitsOfPi)
{
    CountingSorter sorter;
    Items items = makeItems({3, 1, 4, 1, 5, 9, 2, 6});
    sorter.pHeapSort(items, 0, 7);
    EXPECT_EQ(keysOf(items), (std::vector<int>{1, 1, 2, 3, 4, 5, 6, 9}));
    // The exact count pins how the heap is built and repaired. A change that sorts correctly but
    // compares more often fails here.
    EXPECT_EQ(sorter.comparisons, 24);
}

TEST(ArraySorterSorts, HeapSortMovesEqualElementsEvenWithoutCompareHandler)
{
    // With false the sorter has no compare handler and takes all elements as equal. Heap sort
    // still carries the top of the heap to the end of the range, so the labels change even though
    // nothing is out of order.
    CountingSorter sorter(false);
    Items two = makeItems({0, 0});
    sorter.heapSort(two);
    EXPECT_EQ(labelsOf(two), (std::vector<int>{1, 0}));
    Items three = makeItems({0, 0, 0});
    sorter.heapSort(three);
    EXPECT_EQ(labelsOf(three), (std::vector<int>{2, 1, 0}));
}

TEST(ArraySorterSorts, OtherSortsLeaveAllEqualArraysAloneWithoutCompareHandler)
{
    for (const auto& sort : allSorts()) {
        // These three move elements even when all are equal: heap sort as shown above, the other
        // two by exchanging the middle and last element, as
        // IntroSortOfAllEqualSwapsOnlyMiddleAndLast shows.
        if (QLatin1String(sort.name) == QLatin1String("HeapSort") ||
            QLatin1String(sort.name) == QLatin1String("IntroSort") ||
            QLatin1String(sort.name) == QLatin1String("QuickSort")) {
            continue;
        }
        SCOPED_TRACE(sort.name);
        CountingSorter sorter(false);
        // The descending keys would be reversed if anything looked at them. Without a handler
        // nothing does, so the labels must stay put, even in shell sort, which is not stable in
        // general.
        Items items = makeItems(descending(40));
        sort.sort(sorter, items);
        EXPECT_EQ(labelsOf(items), ascending(40));
    }
}

TEST(ArraySorterSorts, AlreadySortedInputCostsOneComparisonPerElement)
{
    for (const auto& name : {"merge", "insertion"}) {
        SCOPED_TRACE(name);
        CountingSorter sorter;
        Items items = makeItems(ascending(100));
        if (QLatin1String(name) == QLatin1String("merge")) {
            sorter.mergeSort(items);
        } else {
            sorter.insertionSort(items);
        }
        // A hundred elements have 99 neighbouring pairs, and comparing each pair once is enough to
        // find the input in order. One comparison more would mean that a sorted part was gone
        // through again.
        EXPECT_EQ(sorter.comparisons, 99);
        EXPECT_EQ(labelsOf(items), ascending(100));
    }
}

TEST(ArraySorterSorts, ShellSortUsesGapsByElementCount)
{
    // On input in order every pass costs one comparison per element from index gap on, which shows
    // the gaps in use.
    const struct
    {
        int count;
        qint64 comparisons;
    } cases[] = {
        {22, 21},                     // gap 1 only
        {23, 15 + 22},                // gaps 8 and 1
        {30, 22 + 29},                // 51
        {67, 59 + 66},                // 23 not yet
        {68, 45 + 60 + 67},           // gaps 23, 8, 1
        {230, 153 + 207 + 222 + 229}, // gaps 77, 23, 8, 1
    };
    // For 68 elements the passes cost 68 - 23 = 45, 68 - 8 = 60 and 68 - 1 = 67. The rows sit at
    // the limits where a larger gap comes into use, at three times the gap less one: 23 elements
    // for gap 8, 68 for gap 23, 230 for gap 77.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        CountingSorter sorter;
        Items items = makeItems(ascending(c.count));
        sorter.shellSort(items);
        EXPECT_EQ(sorter.comparisons, c.comparisons);
        EXPECT_EQ(labelsOf(items), ascending(c.count));
    }
}

TEST(ArraySorterSorts, ShellSortLeavesEachGapHSorted)
{
    std::mt19937 random(7);
    std::vector<int> keys(300);
    for (int& k : keys) {
        k = static_cast<int>(random() % 1000);
    }
    CountingSorter sorter;
    Items items = makeItems(keys);
    sorter.shellSort(items);
    // Once the array is in order, elements any distance apart are in order too, so the larger gaps
    // must hold along with gap 1.
    for (const qint64 gap : {1, 8, 23, 77}) {
        EXPECT_TRUE(sorter.isHSorted(items, gap)) << gap;
    }
    // The same keys unsorted must fail the check; otherwise an isHSorted that answered true to
    // everything would pass above.
    Items unsorted = makeItems(keys);
    EXPECT_FALSE(sorter.isHSorted(unsorted, 1));
}

TEST(ArraySorterSorts, IntroSortOfAllEqualSwapsOnlyMiddleAndLast)
{
    // Starts at 11 because ranges of up to ten elements go to insertion sort, which leaves equal
    // elements in place.
    for (int n = 11; n <= 40; ++n) {
        SCOPED_TRACE(n);
        for (const bool handled : {true, false}) {
            CountingSorter sorter(handled);
            Items items = makeItems(std::vector<int>(static_cast<std::size_t>(n), 4));
            sorter.introSort(items);
            auto expected = ascending(n);
            // For 11 elements this exchanges indices 5 and 10, the one trace that a single
            // partition leaves. Equal elements need no further partition.
            std::swap(expected[static_cast<std::size_t>((n - 1) / 2)], expected.back());
            EXPECT_EQ(labelsOf(items), expected);
            if (handled) {
                // The cost stays linear on equal keys: 21 elements take 20 comparisons, and from
                // 22 on there are two more, so 22 elements take 23.
                EXPECT_EQ(sorter.comparisons, n <= 21 ? n - 1 : n + 1);
            }
        }
    }
}

TEST(ArraySorterSorts, SmallArraysGoToStableInsertionSort)
{
    // The introspective sort and the quicksort are both marked unstable in the table, but up to
    // ten elements they must keep equal elements in order.
    for (const auto& sort : {allSorts()[2], allSorts()[4]}) {
        SCOPED_TRACE(sort.name);
        for (int n = 2; n <= 10; ++n) {
            std::vector<int> keys;
            for (int i = 0; i < n; ++i) {
                // Gives 0 2 1 0 2 1 and so on, so equal keys occur from four elements on.
                keys.push_back((i * 5 + 3) % 3);
            }
            CountingSorter sorter;
            Items items = makeItems(keys);
            sort.sort(sorter, items);
            Items expected = makeItems(keys);
            std::stable_sort(expected.begin(), expected.end(),
                             [](const ItemRef& a, const ItemRef& b) { return a->key < b->key; });
            EXPECT_EQ(labelsOf(items), labelsOf(expected)) << n;
        }
    }
}

TEST(ArraySorterSorts, DepthLimitIsTwiceTheBinaryLogarithm)
{
    const struct
    {
        qint64 count;
        qint64 limit;
    } cases[] = {{0, 0}, {1, 0}, {2, 2}, {11, 6}, {16, 8}, {100, 13}, {1000, 19}, {1024, 20}};
    // The logarithm is doubled before it is rounded down: for 100 elements 2 * 6.64 = 13.28 gives
    // 13, where rounding first would give 12. Counts of 0 and 1 give 0.
    for (const auto& c : cases) {
        EXPECT_EQ(ArraySorterLimits::introSortDepthLimit(c.count), c.limit) << c.count;
    }
}

TEST(ArraySorterSorts, SpecialInputsComeOutInOrder)
{
    // The two empty lists are filled below through their positions 2 and 3, so the order of these
    // entries matters.
    std::vector<std::pair<const char*, std::vector<int>>> inputs{
        {"ascending", ascending(500)},
        {"descending", descending(500)},
        {"few keys", {}},
        {"organ pipe", {}},
        {"all equal", std::vector<int>(300, 9)},
    };
    for (int i = 0; i < 600; ++i) {
        // Repeats 0 2 1, which leaves 200 copies of each key.
        inputs[2].second.push_back((i * 7919) % 3);
    }
    for (int i = 0; i < 400; ++i) {
        // Rises from 0 to 199, then falls from 200 to 1, so most keys occur twice, far apart.
        inputs[3].second.push_back(i < 200 ? i : 400 - i);
    }
    for (const auto& [inputName, keys] : inputs) {
        for (const auto& sort : allSorts()) {
            SCOPED_TRACE(std::string(inputName) + " / " + sort.name);
            CountingSorter sorter;
            Items items = makeItems(keys);
            sort.sort(sorter, items);
            Items expected = makeItems(keys);
            std::stable_sort(expected.begin(), expected.end(),
                             [](const ItemRef& a, const ItemRef& b) { return a->key < b->key; });
            EXPECT_EQ(keysOf(items), keysOf(expected));
            if (sort.stable) {
                EXPECT_EQ(labelsOf(items), labelsOf(expected));
            } else {
                EXPECT_EQ(sortedLabels(items), ascending(static_cast<int>(keys.size())));
            }
        }
    }
}

TEST(ArraySorterSorts, RandomArraysAgreeWithTheStandardLibrary)
{
    std::mt19937 random(2024);
    for (int round = 0; round < 300; ++round) {
        // Lengths run from 0 to 119, which includes the empty array, and with at most 50 different
        // keys the longer arrays must contain duplicates.
        const int n = static_cast<int>(random() % 120);
        const int range = 1 + static_cast<int>(random() % 50);
        std::vector<int> keys(static_cast<std::size_t>(n));
        for (int& k : keys) {
            k = static_cast<int>(random() % static_cast<unsigned>(range));
        }
        Items expected = makeItems(keys);
        std::stable_sort(expected.begin(), expected.end(),
                         [](const ItemRef& a, const ItemRef& b) { return a->key < b->key; });
        for (const auto& sort : allSorts()) {
            SCOPED_TRACE(sort.name);
            CountingSorter sorter;
            Items items = makeItems(keys);
            sort.sort(sorter, items);
            ASSERT_EQ(keysOf(items), keysOf(expected)) << "round " << round;
            if (sort.stable) {
                ASSERT_EQ(labelsOf(items), labelsOf(expected)) << "round " << round;
            } else {
                ASSERT_EQ(sortedLabels(items), ascending(n));
            }
        }
        // Without reaching its depth limit the introspective sort is exactly the quicksort.
        HeapWatchingSorter intro;
        CountingSorter quick;
        Items a = makeItems(keys);
        Items b = makeItems(keys);
        intro.introSort(a);
        quick.quickSort(b);
        // In a round where heap sort took over a range, equal elements may end in another order
        // and the count may differ, so the comparison is left out.
        if (intro.heapRanges == 0) {
            EXPECT_EQ(labelsOf(a), labelsOf(b));
            EXPECT_EQ(intro.comparisons, quick.comparisons);
        }
    }
}

TEST(ArraySorterSorts, FailingComparisonNeverLosesAnElement)
{
    std::mt19937 random(99);
    for (int round = 0; round < 40; ++round) {
        const int n = 1 + static_cast<int>(random() % 80);
        std::vector<int> keys(static_cast<std::size_t>(n));
        for (int& k : keys) {
            k = static_cast<int>(random() % 30);
        }
        for (const auto& sort : allSorts()) {
            SCOPED_TRACE(sort.name);
            // A run without failure tells how many comparisons the input takes, so that each
            // failAt below is really reached. A single element takes none, and the loop is then
            // skipped.
            CountingSorter full;
            Items probe = makeItems(keys);
            sort.sort(full, probe);
            // The step spreads the failures over the whole run without trying every comparison:
            // for 200 comparisons it is 9, which gives the 23 points 1, 10, ..., 199.
            for (qint64 failAt = 1; failAt <= full.comparisons; failAt += 1 + full.comparisons / 25) {
                CountingSorter sorter;
                sorter.failAt = failAt;
                Items items = makeItems(keys);
                EXPECT_THROW(sort.sort(sorter, items), CompareFailure);
                // An element held aside while others shift, or lying in a merge buffer, has to be
                // back in the array by the time the exception gets out. The order may be anything,
                // but each item must be there once.
                ASSERT_EQ(sortedLabels(items), ascending(n)) << "fail at " << failAt;
                EXPECT_FALSE(sorter.reports.isEmpty());
            }
        }
    }
}

namespace {

// McIlroy's adversary: it decides the keys while the sort runs, always so that the pivot
// candidate turns out to be small, which drives any quicksort to quadratic work. The keys it has
// fixed at the end are an input on which the same sort repeats exactly those comparisons.
std::vector<int> adversarialKeys(int n)
{
    std::vector<int> value(static_cast<std::size_t>(n), n);
    // Marks a key as not yet decided. Decided keys count up from 0 and stay below n, so an
    // undecided key compares greater than all of them.
    const int gas = n;
    int solid = 0;
    int candidate = 0;
    CountingSorter sorter(false);
    sorter.setCompareHandler([&](const ItemRef& a, const ItemRef& b) -> qint64 {
        // The label finds the item's key wherever the sort has moved it in the meantime.
        const int x = a->label;
        const int y = b->label;
        auto& vx = value[static_cast<std::size_t>(x)];
        auto& vy = value[static_cast<std::size_t>(y)];
        // Two undecided keys would compare as equal, so one has to be fixed now. It takes the next
        // free value, which is above the keys fixed earlier and below whatever is fixed later, so
        // answers already given stay true.
        if (vx == gas && vy == gas) {
            if (x == candidate) {
                vx = solid++;
            } else {
                vy = solid++;
            }
        }
        // An undecided item met in a comparison is remembered as the likely pivot. If it is soon
        // compared with another undecided one, it is the one that gets the small key.
        if (vx == gas) {
            candidate = x;
        } else if (vy == gas) {
            candidate = y;
        }
        return vx - vy;
    });
    // The keys here play no part, since the handler goes by labels alone.
    Items items = makeItems(std::vector<int>(static_cast<std::size_t>(n), 0));
    sorter.quickSort(items);
    return value;
}

} // namespace

TEST(ArraySorterSorts, IntroSortFallsBackToHeapSortOnAdversarialInput)
{
    const int n = 1000;
    // The keys are made against quickSort. They work against introSort as well, because it makes
    // the same comparisons until it reaches its depth limit, 19 for 1000 elements.
    const std::vector<int> keys = adversarialKeys(n);

    CountingSorter quick;
    Items slow = makeItems(keys);
    quick.quickSort(slow);
    EXPECT_TRUE(quick.isSorted(slow));

    HeapWatchingSorter intro;
    Items fast = makeItems(keys);
    intro.introSort(fast);
    EXPECT_TRUE(intro.isSorted(fast));
    EXPECT_EQ(keysOf(fast), keysOf(slow));

    // The quicksort alone does quadratic work on this input; the depth limit hands the deep ranges
    // to heap sort and keeps the work near n log n.
    EXPECT_GT(quick.comparisons, static_cast<qint64>(n) * n / 8);
    EXPECT_GT(intro.heapRanges, 0);
    // For 1000 elements this allows fewer than 40000 comparisons, while the quicksort above must
    // need more than 125000. The gap is wide enough that small changes to either sort do not upset
    // the test.
    EXPECT_LT(intro.comparisons, static_cast<qint64>(n) * 40);
}
