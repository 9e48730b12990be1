/*
 * Tests ArraySorter's sorting, searching, order checks and error reporting, chiefly through
 * CountingSorter, whose members comparisons, reports and failAt let a test count comparisons, read
 * failure labels and make a chosen comparison throw. publicSorts() holds the whole-array sorts as
 * named calls, so tests of shared behaviour can loop over the table with a new sorter for every
 * entry. Failure tests set failAt before the call and then compare reports with the expected
 * labels, innermost level first. The counters add up over the life of a sorter, so a test that
 * reuses one sums the expected counts or clears reports between calls.
 */
#include "SorterTestItems.h"

#include "core/AssertionException.h"
#include "core/OutOfBoundsException.h"
#include "core/PostconditionException.h"
#include "core/PreconditionException.h"
#include "transcript/ArraySorter.h"

#include <QList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <limits>

using namespace sortertest;

namespace {

using SortCall = std::function<void(CountingSorter&, Items&)>;

// One sort as a label and a call. The name is shown when a check fails and is also matched against
// the case table of FailureIsReportedAtEveryLevelInnermostFirst, so a renamed entry has to be
// renamed there too.
struct NamedSort
{
    const char* name;
    SortCall sort;
};

const std::vector<NamedSort>& publicSorts()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid. The lambdas capture nothing and get sorter and array as arguments, which lets tests
    // share the table without sharing state.
    static const std::vector<NamedSort> sorts{
        {"HeapSort", [](CountingSorter& s, Items& a) { s.heapSort(a); }},
        {"InsertionSort", [](CountingSorter& s, Items& a) { s.insertionSort(a); }},
        {"IntroSort", [](CountingSorter& s, Items& a) { s.introSort(a); }},
        {"MergeSort", [](CountingSorter& s, Items& a) { s.mergeSort(a); }},
        {"QuickSort", [](CountingSorter& s, Items& a) { s.quickSort(a); }},
        {"ShellSort", [](CountingSorter& s, Items& a) { s.shellSort(a); }},
    };
    return sorts;
}

} // namespace

TEST(ArraySorter, EmptyArrayNeedsNoComparison)
{
    for (const auto& sort : publicSorts()) {
        SCOPED_TRACE(sort.name);
        CountingSorter sorter;
        Items items;
        sort.sort(sorter, items);
        EXPECT_TRUE(items.empty());
        EXPECT_EQ(sorter.comparisons, 0);
        EXPECT_TRUE(sorter.reports.isEmpty());
    }
    CountingSorter sorter;
    Items items;
    // A missing key comes back as -point - 1, where point is the index at which it could be
    // inserted. In an empty array point is 0, giving -1; the extra 1 keeps this apart from a hit
    // at index 0.
    EXPECT_EQ(sorter.binarySearch(items, std::make_shared<Item>()), -1);
    EXPECT_EQ(sorter.binarySearch(items, QStringLiteral("key")), -1);
    EXPECT_TRUE(sorter.isSorted(items));
    EXPECT_TRUE(sorter.arrayContainsNoNilObjects(items));
    EXPECT_EQ(sorter.pDistinctObjectCount(items), 0);
    EXPECT_EQ(sorter.comparisons, 0);
}

TEST(ArraySorter, OneElementNeedsNoComparison)
{
    for (const auto& sort : publicSorts()) {
        SCOPED_TRACE(sort.name);
        CountingSorter sorter;
        Items items = makeItems({7});
        // Keeps the pointer, so the check after the sort is for the same object and not just for
        // an equal key.
        const ItemRef only = items[0];
        sort.sort(sorter, items);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0], only);
        EXPECT_EQ(sorter.comparisons, 0);
    }
}

TEST(ArraySorter, BinarySearchOfOneElement)
{
    CountingSorter sorter;
    const Items items = makeItems({7});
    EXPECT_EQ(sorter.binarySearch(items, std::make_shared<Item>(Item{7, 0})), 0);
    EXPECT_EQ(sorter.binarySearch(items, std::make_shared<Item>(Item{6, 0})), -1); // element above key
    // Key 8 belongs after the 7, at point 1, so the result is -1 - 1 = -2.
    EXPECT_EQ(sorter.binarySearch(items, std::make_shared<Item>(Item{8, 0})), -2); // element below key
}

TEST(ArraySorter, BinarySearchFindsFirstOfEqualsOrInsertionPoint)
{
    const Items items = makeItems({10, 20, 20, 30});
    const struct
    {
        int key;
        // 20 sits at indices 1 and 2 and must give the lower one. 25 would go in at 3, so -3 - 1 =
        // -4; 5 would go in at 0, giving -1; 35 would go in at 4, one past the last index, giving
        // -5.
        qint64 expected;
    } cases[] = {{20, 1}, {10, 0}, {30, 3}, {25, -4}, {5, -1}, {35, -5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        CountingSorter sorter;
        // The probe is a separate object, so a hit comes from comparing keys and cannot come from
        // pointer equality.
        EXPECT_EQ(sorter.binarySearch(items, std::make_shared<Item>(Item{c.key, 99})), c.expected);
    }
}

TEST(ArraySorter, BinarySearchByStringKeyUsesBSCompareWithElementFirst)
{
    const Items items = makeItems({10, 20, 20, 30});
    CountingSorter sorter;
    QStringList seenKeys;
    // The result must be positive when the element lies above the key; with the sign reversed the
    // search would turn to the wrong half. Reading the key as a number is this handler's choice,
    // as the sorter passes it on as a string.
    sorter.setBSCompareHandler([&](const ItemRef& element, const QString& key) -> qint64 {
        seenKeys.append(key);
        return element->key - key.toInt();
    });
    EXPECT_EQ(sorter.binarySearch(items, QStringLiteral("20")), 1);
    EXPECT_EQ(sorter.binarySearch(items, QStringLiteral("25")), -4);
    EXPECT_EQ(sorter.binarySearch(items, QStringLiteral("35")), -5);
    EXPECT_EQ(sorter.comparisons, 0); // Compare is not used by the string form
    EXPECT_FALSE(seenKeys.isEmpty());
    EXPECT_TRUE(seenKeys.contains(QStringLiteral("20")));
}

TEST(ArraySorter, BinarySearchMatchesLowerBoundOnRandomArrays)
{
    // A fixed seed repeats the same sequence on the same C library, so a failing round can be
    // reproduced.
    std::srand(12345);
    for (int round = 0; round < 200; ++round) {
        // Lengths run from 0 to 19 but keys only from 0 to 9, so an array of more than ten keys is
        // bound to hold duplicates.
        std::vector<int> keys(static_cast<std::size_t>(std::rand() % 20));
        for (int& k : keys) {
            k = std::rand() % 10;
        }
        std::sort(keys.begin(), keys.end());
        const Items items = makeItems(keys);
        // -1 and 10 lie just outside the key range, so each array is also searched for a key below
        // and a key above its elements.
        for (int key = -1; key <= 10; ++key) {
            CountingSorter sorter;
            const auto it = std::lower_bound(keys.begin(), keys.end(), key);
            const qint64 point = it - keys.begin();
            // lower_bound gives the first position whose key is not below the one sought, which
            // serves both as the first of equals and as the insertion point. With keys 2 4 4, key
            // 4 gives point 1 and expects 1; key 3 also gives point 1 but expects -1 - 1 = -2.
            const qint64 expected = (it != keys.end() && *it == key) ? point : -point - 1;
            EXPECT_EQ(sorter.binarySearch(items, std::make_shared<Item>(Item{key, 0})), expected);
        }
    }
}

TEST(ArraySorter, WithoutCompareHandlerEverythingIsEqual)
{
    // The first flag leaves the sorter without a Compare handler. Elements then count as equal, so
    // even the search for 100 is a hit, at index 0 as the first of four equals.
    CountingSorter sorter(false);
    EXPECT_FALSE(sorter.isEventImplemented(QStringLiteral("Compare")));
    const Items items = makeItems({5, 3, 9, 1});
    EXPECT_EQ(sorter.binarySearch(items, std::make_shared<Item>(Item{100, 0})), 0);
    EXPECT_TRUE(sorter.isSorted(items));
    EXPECT_EQ(sorter.binarySearch(items, QStringLiteral("x")), 0); // no BSCompare either
}

TEST(ArraySorter, ReportsWhichEventsHaveHandlers)
{
    // The second flag withholds the ExceptionRaised handler while Compare stays in place. The
    // query goes by event name, and an unknown name answers false instead of throwing.
    CountingSorter sorter(true, false);
    EXPECT_TRUE(sorter.isEventImplemented(QStringLiteral("Compare")));
    EXPECT_FALSE(sorter.isEventImplemented(QStringLiteral("BSCompare")));
    EXPECT_FALSE(sorter.isEventImplemented(QStringLiteral("ExceptionRaised")));
    EXPECT_FALSE(sorter.isEventImplemented(QStringLiteral("NoSuchEvent")));
    sorter.setBSCompareHandler([](const ItemRef&, const QString&) -> qint64 { return 0; });
    EXPECT_TRUE(sorter.isEventImplemented(QStringLiteral("BSCompare")));
}

TEST(ArraySorter, IsSortedOnPairs)
{
    CountingSorter sorter;
    EXPECT_FALSE(sorter.isSorted(makeItems({2, 1})));
    EXPECT_TRUE(sorter.isSorted(makeItems({2, 2})));
    EXPECT_TRUE(sorter.isSorted(makeItems({1, 2, 2, 3})));
    EXPECT_FALSE(sorter.isSorted(makeItems({1, 2, 3, 2})));
    // A range of fewer than two elements is in order without touching the array.
    EXPECT_TRUE(sorter.isSorted(makeItems({}), 5, 5));
    // One comparison per pair of neighbours: 1 for each array of two, 3 for each array of four and
    // none for the range 5 to 5. In 1 2 3 2 the descent is at the last pair, so that failing check
    // needs all 3 as well.
    EXPECT_EQ(sorter.comparisons, 1 + 1 + 3 + 3);
}

TEST(ArraySorter, IsHSortedChecksEveryChain)
{
    CountingSorter sorter;
    // Step 2 splits this into the chains 1 2 3 and 9 8 7. The first is in order, so a check that
    // looked no further would wrongly answer true.
    const Items items = makeItems({1, 9, 2, 8, 3, 7});
    // A step of zero or less forms no chains and counts as sorted. Walking the array by such a
    // step would never reach its end, so the answer has to come without a single comparison.
    EXPECT_TRUE(sorter.isHSorted(items, 0));
    EXPECT_TRUE(sorter.isHSorted(items, -3));
    EXPECT_EQ(sorter.comparisons, 0);
    EXPECT_TRUE(sorter.isHSorted(items, 2) == false); // chain 9 8 7 is descending
    EXPECT_TRUE(sorter.isHSorted(makeItems({1, 9, 2, 10, 3, 11}), 2));
    EXPECT_TRUE(sorter.isHSorted(items, 6)); // every chain has one element
    // Index plus this step overflows qint64 for every index above 0, so this call tests how the
    // end of a chain is worked out.
    EXPECT_TRUE(sorter.isHSorted(items, std::numeric_limits<qint64>::max()));
    EXPECT_FALSE(sorter.isHSorted(items, 1));
}

TEST(ArraySorter, IsTopDownHeap)
{
    CountingSorter sorter;
    // Both bounds are inclusive and a parent may equal its child: the 7 at index 1 has the
    // children 1 and 7 at indices 3 and 4. In the next check the 10 at index 4 exceeds that same
    // parent.
    EXPECT_TRUE(sorter.isTopDownHeap(makeItems({9, 7, 8, 1, 7}), 0, 4));
    EXPECT_FALSE(sorter.isTopDownHeap(makeItems({9, 7, 8, 1, 10}), 0, 4));
    EXPECT_FALSE(sorter.isTopDownHeap(makeItems({7, 9}), 0, 1));
    EXPECT_TRUE(sorter.isTopDownHeap(makeItems({}), 3, 3)); // first = last: no access
    EXPECT_TRUE(sorter.isTopDownHeap(makeItems({1, 2}), 1, 0));
    // A heap inside a larger array, rooted at its first index.
    EXPECT_TRUE(sorter.isTopDownHeap(makeItems({0, 9, 7, 8, 1, 7, 100}), 1, 5));
}

TEST(ArraySorter, NilElementsAreHandedToCompare)
{
    CountingSorter sorter(false);
    int nilSeen = 0;
    sorter.setCompareHandler([&](const ItemRef& a, const ItemRef& b) -> qint64 {
        // nil sorts first
        nilSeen += (a == nullptr) + (b == nullptr);
        // -1000 is below the keys used here, so nil ends up in front. The sorter passes null
        // pointers on as they are, which means that a handler has to test for them before it reads
        // a key.
        const int ka = a ? a->key : -1000;
        const int kb = b ? b->key : -1000;
        return ka - kb;
    });
    Items items = makeItems({3, 1, 2});
    items.insert(items.begin() + 1, nullptr);
    EXPECT_FALSE(sorter.arrayContainsNoNilObjects(items));
    sorter.insertionSort(items);
    EXPECT_GT(nilSeen, 0);
    EXPECT_EQ(items[0], nullptr);
    EXPECT_EQ(keysOf(Items(items.begin() + 1, items.end())), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(sorter.arrayContainsNoNilObjects(makeItems({1, 2})));
}

TEST(ArraySorter, DistinctObjectCountIsByIdentity)
{
    CountingSorter sorter;
    Items items = makeItems({1, 1, 1}); // equal keys, three objects
    items.push_back(items[0]);          // the same object twice
    EXPECT_EQ(sorter.pDistinctObjectCount(items), 3);
    items.push_back(nullptr);
    items.push_back(nullptr);
    EXPECT_EQ(sorter.pDistinctObjectCount(items), 4); // nil counts once
    // Compare was not called once, so the count rests on the pointers and works without an order
    // on the elements.
    EXPECT_EQ(sorter.comparisons, 0);
}

TEST(ArraySorter, ContractChecksThrowTheirOwnClassWithEmptyMessage)
{
    CountingSorter sorter;
    EXPECT_NO_THROW(sorter.require(true));
    EXPECT_NO_THROW(sorter.ensure(true));
    EXPECT_NO_THROW(sorter.check(true));
    try {
        sorter.require(false);
        FAIL() << "require(false) did not throw";
    } catch (const PreconditionException& e) {
        EXPECT_TRUE(e.message().isEmpty());
        EXPECT_EQ(e.errorNumber(), 0);
    }
    try {
        sorter.ensure(false);
        FAIL() << "ensure(false) did not throw";
    } catch (const PostconditionException& e) {
        EXPECT_TRUE(e.message().isEmpty());
        EXPECT_EQ(e.errorNumber(), 0);
    }
    // Handlers are tried from top to bottom, so the two specific classes stand before
    // AssertionException. In the reverse order, a class derived from it would be caught as a plain
    // assertion and the test would pass wrongly.
    try {
        sorter.check(false);
        FAIL() << "check(false) did not throw";
    } catch (const PreconditionException&) {
        FAIL() << "check threw a precondition failure";
    } catch (const PostconditionException&) {
        FAIL() << "check threw a postcondition failure";
    } catch (const AssertionException& e) {
        EXPECT_TRUE(e.message().isEmpty());
    }
    EXPECT_TRUE(sorter.reports.isEmpty()); // not reported through ExceptionRaised
}

TEST(ArraySorter, FailureIsReportedAtEveryLevelInnermostFirst)
{
    // The first comparison throws, and each level the exception passes through adds its label, so
    // a list shows the call nesting from the inside out. HeapSort appears twice because pHeapSort
    // reports under the same label as the public sort. The pMergeSort entries are nested calls on
    // ever smaller parts of the 30 elements, so another count may need other labels.
    const struct
    {
        const char* sort;
        int count;
        QStringList labels;
    } cases[] = {
        {"MergeSort", 30, {"pInsertionSort", "pMergeSort", "pMergeSort", "pMergeSort", "MergeSort"}},
        {"HeapSort", 8, {"HeapSort", "HeapSort"}},
        {"IntroSort", 30, {"IntroSort", "SortLibIntroSort"}},
        {"QuickSort", 30, {"qsort", "QuickSort"}},
        {"InsertionSort", 5, {"pInsertionSort", "InsertionSort"}},
        {"ShellSort", 30, {"ShellSort"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sort);
        for (const auto& sort : publicSorts()) {
            // The case name must match an entry of publicSorts() exactly, since the sort is run
            // only on a match.
            if (QLatin1String(sort.name) != QLatin1String(c.sort)) {
                continue;
            }
            CountingSorter sorter;
            sorter.failAt = 1;
            std::vector<int> keys;
            for (int i = 0; i < c.count; ++i) {
                // 7 shares no factor with 30, 8 or 5, so every key from 0 to count - 1 comes up
                // once, out of order. For count 5 the keys are 0, 2, 4, 1, 3.
                keys.push_back((i * 7) % c.count);
            }
            Items items = makeItems(keys);
            EXPECT_THROW(sort.sort(sorter, items), CompareFailure);
            EXPECT_EQ(sorter.reports, c.labels);
        }
    }
}

TEST(ArraySorter, FailureInsideIntroSortInsertionRangeNamesEachLevel)
{
    // 11 elements around the smallest key: the partition makes 11 comparisons and leaves the
    // left side empty, so the 12th is the first one of the right side's insertion sort.
    CountingSorter sorter;
    Items items = makeItems({5, 4, 3, 2, 1, 0, 10, 9, 8, 7, 6});
    // Tied to the exact number of comparisons in the partition: a different choice of pivot or
    // different scan loops would move the throw and call for another number. The two IntroSort
    // labels stand for the right side and, around it, the whole array.
    sorter.failAt = 12;
    EXPECT_THROW(sorter.introSort(items), CompareFailure);
    EXPECT_EQ(sorter.reports, (QStringList{"pInsertionSort", "IntroSort", "IntroSort", "SortLibIntroSort"}));
}

TEST(ArraySorter, OtherOperationsReportUnderTheirLabels)
{
    const Items items = makeItems({1, 2, 3, 4});
    const struct
    {
        const char* label;
        std::function<void(CountingSorter&)> call;
    } cases[] = {
        {"BinarySearch", [&](CountingSorter& s) { s.binarySearch(items, items[0]); }},
        {"IsSorted", [&](CountingSorter& s) { s.isSorted(items, 0, 3); }},
        {"IsHSorted", [&](CountingSorter& s) { s.isHSorted(items, 1); }},
        {"IsTopDownHeap", [&](CountingSorter& s) { s.isTopDownHeap(items, 0, 3); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        CountingSorter sorter;
        sorter.failAt = 1;
        EXPECT_THROW(c.call(sorter), CompareFailure);
        EXPECT_EQ(sorter.reports, QStringList{QString::fromLatin1(c.label)});
    }
    CountingSorter sorter;
    sorter.failAt = 1;
    // The form without bounds goes through the one with bounds and both report as IsSorted, so one
    // failure leaves two entries, against one for the direct call in the table.
    EXPECT_THROW(sorter.isSorted(items), CompareFailure);
    EXPECT_EQ(sorter.reports, (QStringList{"IsSorted", "IsSorted"}));

    // Two sorted runs, 1 3 5 at indices 0 to 2 and 2 4 at 3 to 4: the middle argument is the last
    // index of the left run. Failing at the second comparison interrupts a merge that is already
    // under way.
    Items merged = makeItems({1, 3, 5, 2, 4});
    CountingSorter mergeSorter;
    mergeSorter.failAt = 2;
    EXPECT_THROW(mergeSorter.merge(merged, 0, 2, 4), CompareFailure);
    EXPECT_EQ(mergeSorter.reports, QStringList{"Merge"});
}

TEST(ArraySorter, RangeOutsideTheArrayIsReportedNotUndefined)
{
    CountingSorter sorter;
    Items items = makeItems({3, 2, 1});
    EXPECT_THROW(sorter.pInsertionSort(items, 0, 5), OutOfBoundsException);
    EXPECT_EQ(sorter.reports, QStringList{"pInsertionSort"});
    sorter.reports.clear();
    // These three elements form a valid heap, so the check cannot stop early with false before it
    // needs an index that does not exist.
    const Items heap = makeItems({9, 7, 8});
    EXPECT_THROW(sorter.isTopDownHeap(heap, 0, 9), OutOfBoundsException);
    EXPECT_EQ(sorter.reports, QStringList{"IsTopDownHeap"});
    sorter.reports.clear();
    EXPECT_THROW(sorter.pHeapSort(items, -2, 2), OutOfBoundsException);
    EXPECT_EQ(sorter.reports, QStringList{"HeapSort"});
    sorter.reports.clear();
    EXPECT_THROW(sorter.merge(items, 0, 2, 3), OutOfBoundsException);
    EXPECT_EQ(sorter.reports, QStringList{"Merge"});
    // No element was lost on the way.
    auto labels = labelsOf(items);
    // An interrupted sort may leave the items in another order, so the labels are sorted before
    // the comparison; what matters is that each of the three is still there once.
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(labels, (std::vector<int>{0, 1, 2}));
}

TEST(ArraySorter, ExceptionWithoutHandlerIsThrownOnUnchanged)
{
    CountingSorter sorter(true, false);
    sorter.failAt = 1;
    Items items = makeItems({3, 2, 1});
    EXPECT_THROW(sorter.mergeSort(items), CompareFailure);
    EXPECT_TRUE(sorter.reports.isEmpty());
}

TEST(ArraySorter, ExceptionFromTheReportHandlerReplacesTheFirst)
{
    struct ReportFailure : std::runtime_error
    {
        ReportFailure() : std::runtime_error("report failed") {}
    };
    CountingSorter sorter(true, false);
    sorter.failAt = 1;
    QStringList labels;
    int typesSeen = 0;
    // Throws when it is given the first failure and returns when it is given its own replacement,
    // which shows what the sorter hands to the next level out.
    sorter.setExceptionRaisedHandler([&](const std::exception_ptr& error, const QString& label) {
        labels.append(label);
        try {
            std::rethrow_exception(error);
        } catch (const ReportFailure&) {
            ++typesSeen; // outer levels see the replacement
            return;
        } catch (...) {
        }
        throw ReportFailure();
    });
    // The key values play no part, as the first comparison already throws. The length does,
    // because it sets the depth of the nesting and with it the five labels.
    Items items = makeItems(std::vector<int>(30, 1));
    EXPECT_THROW(sorter.mergeSort(items), ReportFailure);
    EXPECT_EQ(labels, (QStringList{"pInsertionSort", "pMergeSort", "pMergeSort", "pMergeSort", "MergeSort"}));
    // Five levels call the handler. The innermost passes in CompareFailure and gets ReportFailure
    // thrown back; the other four pass in ReportFailure, which is counted and then thrown on.
    EXPECT_EQ(typesSeen, 4);
}

TEST(ArraySorter, WorksOnQListAndOnPlainValues)
{
    // The container is the second template argument; ArraySorter<int> below leaves it out and
    // works on a std::vector.
    ArraySorter<std::shared_ptr<Item>, QList<std::shared_ptr<Item>>> listSorter;
    listSorter.setCompareHandler(
        [](const ItemRef& a, const ItemRef& b) -> qint64 { return a->key - b->key; });
    QList<ItemRef> list;
    for (const int key : {4, 2, 9, 1, 1, 7, 3, 8, 5, 6, 0, 2}) {
        list.append(std::make_shared<Item>(Item{key, 0}));
    }
    listSorter.introSort(list);
    EXPECT_TRUE(listSorter.isSorted(list));
    EXPECT_EQ(list.front()->key, 0);
    EXPECT_EQ(list.back()->key, 9);

    ArraySorter<int> intSorter;
    intSorter.setCompareHandler([](const int& a, const int& b) -> qint64 { return a - b; });
    std::vector<int> values{5, 3, 3, 8, 1};
    intSorter.mergeSort(values);
    EXPECT_EQ(values, (std::vector<int>{1, 3, 3, 5, 8}));
    EXPECT_EQ(intSorter.binarySearch(values, 3), 1);
}
