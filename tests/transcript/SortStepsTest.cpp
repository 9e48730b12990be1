#include "SorterTestItems.h"

#include "transcript/ArraySorter.h"
#include "transcript/SortSteps.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace sortertest;

namespace {

// Keys with many repeats and runs already in order, descending stretches and organ pipes: the
// shapes that send the quicksort down its equal blocks, its median of three and, with a low limit,
// into heap sort.
std::vector<int> keysOfShape(int shape, int n, std::mt19937& random)
{
    std::vector<int> keys(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        int key = 0;
        switch (shape) {
        case 0:
            key = static_cast<int>(random() % 7);
            break;
        case 1:
            key = static_cast<int>(random() % 1000);
            break;
        case 2:
            key = i % 36; // ascending runs that wrap, as a transcript pasted together
            break;
        case 3:
            key = n - i + static_cast<int>(random() % 3);
            break;
        default:
            key = i < n / 2 ? i : n - i;
            break;
        }
        keys[static_cast<std::size_t>(i)] = key;
    }
    return keys;
}

} // namespace

// The steps with the comparison compiled in put every element, equal ones included, where the
// event-driven sorter puts it, at full depth and with the depth limit run out early.
TEST(SortStepsTest, IntroSortGivesTheSortersOrderEqualKeysIncluded)
{
    std::mt19937 random(41);
    for (const int n : {0, 1, 2, 10, 11, 12, 21, 22, 23, 64, 333, 4000}) {
        for (int shape = 0; shape < 5; ++shape) {
            const std::vector<int> keys = keysOfShape(shape, n, random);
            const qint64 fullDepth = ArraySorterLimits::introSortDepthLimit(n);
            for (const qint64 depth : {fullDepth, qint64(0), qint64(1), qint64(3)}) {
                const std::string where = "n " + std::to_string(n) + " shape " + std::to_string(shape) +
                                          " depth " + std::to_string(depth);
                Items bySorter = makeItems(keys);
                CountingSorter sorter;
                sorter.pIntroSort(bySorter, 0, qint64(n) - 1, depth);

                Items bySteps = makeItems(keys);
                qint64 comparisons = 0;
                SortSteps::introSort([&](qint64 index) -> ItemRef& { return bySteps[std::size_t(index)]; }, 0,
                                     qint64(n) - 1, depth,
                                     [&](const ItemRef& a, const ItemRef& b) {
                                         ++comparisons;
                                         return qint64(a->key - b->key);
                                     });
                ASSERT_EQ(labelsOf(bySteps), labelsOf(bySorter)) << where;
                EXPECT_EQ(comparisons, sorter.comparisons) << where;
            }
        }
    }
}

// Plain values sort in place as well; the twelve keys of the sorter's own example come out in its
// label order.
TEST(SortStepsTest, SortsPlainValuesInPlace)
{
    struct Value
    {
        int key;
        int label;
    };
    const std::vector<int> keys{2, 1, 2, 0, 2, 1, 2, 0, 2, 1, 2, 0};
    std::vector<Value> values;
    for (std::size_t i = 0; i < keys.size(); ++i)
        values.push_back({keys[i], int(i)});
    SortSteps::introSort([&](qint64 index) -> Value& { return values[std::size_t(index)]; }, 0,
                         qint64(values.size()) - 1,
                         ArraySorterLimits::introSortDepthLimit(qint64(values.size())),
                         [](const Value& a, const Value& b) { return qint64(a.key - b.key); });
    std::vector<int> labels;
    for (const Value& value : values)
        labels.push_back(value.label);
    EXPECT_EQ(labels, (std::vector<int>{3, 7, 11, 1, 5, 9, 6, 0, 8, 10, 2, 4}));
}
