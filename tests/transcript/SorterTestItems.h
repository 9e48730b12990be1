#pragma once

#include "transcript/ArraySorter.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>
#include <vector>

namespace sortertest {

// An element with a sort key and a label that tells equal keys apart.
struct Item
{
    int key = 0;
    int label = 0;
};

using ItemRef = std::shared_ptr<Item>;
using Items = std::vector<ItemRef>;

// Elements with the given keys, labelled 0, 1, 2, … by position.
inline Items makeItems(const std::vector<int>& keys)
{
    Items items;
    int label = 0;
    for (const int key : keys) {
        items.push_back(std::make_shared<Item>(Item{key, label++}));
    }
    return items;
}

inline std::vector<int> labelsOf(const Items& items)
{
    std::vector<int> labels;
    for (const auto& item : items) {
        labels.push_back(item ? item->label : -1);
    }
    return labels;
}

inline std::vector<int> keysOf(const Items& items)
{
    std::vector<int> keys;
    for (const auto& item : items) {
        keys.push_back(item ? item->key : -1);
    }
    return keys;
}

// Thrown by a comparison that was told to fail.
struct CompareFailure : std::runtime_error
{
    CompareFailure() : std::runtime_error("compare failed") {}
};

// A sorter ordering items by key that counts its comparisons, records every failure report and can
// be told to fail at a given comparison. It opens the protected range operations for the tests.
class CountingSorter : public ArraySorter<ItemRef>
{
public:
    explicit CountingSorter(bool handleCompare = true, bool handleExceptions = true)
    {
        if (handleCompare) {
            setCompareHandler([this](const ItemRef& a, const ItemRef& b) -> qint64 {
                ++comparisons;
                if (failAt > 0 && comparisons >= failAt) {
                    throw CompareFailure();
                }
                return a->key - b->key;
            });
        }
        if (handleExceptions) {
            setExceptionRaisedHandler(
                [this](const std::exception_ptr&, const QString& label) { reports.append(label); });
        }
    }

    using ArraySorter::arrayContainsNoNilObjects;
    using ArraySorter::check;
    using ArraySorter::ensure;
    using ArraySorter::isEventImplemented;
    using ArraySorter::isHSorted;
    using ArraySorter::isSorted;
    using ArraySorter::isTopDownHeap;
    using ArraySorter::merge;
    using ArraySorter::pDistinctObjectCount;
    using ArraySorter::pHeapSort;
    using ArraySorter::pInsertionSort;
    using ArraySorter::pIntroSort;
    using ArraySorter::pMergeSort;
    using ArraySorter::qsort;
    using ArraySorter::require;

    qint64 comparisons = 0;
    qint64 failAt = 0; // fail the comparison with this number (1-based); 0 never fails
    QStringList reports;
};

} // namespace sortertest
