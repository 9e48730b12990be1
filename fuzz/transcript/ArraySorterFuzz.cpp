// Sorts fuzzed arrays with every sort of the comparison sorter, with a consistent order, with a
// comparison that fails part-way and with an inconsistent order, and checks that the sorts never
// reach outside the array, never lose an element and, when they finish, leave the array in order.
#include "transcript/ArraySorter.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

struct Item
{
    int key;
    int label;
};

using ItemRef = std::shared_ptr<Item>;
using Items = std::vector<ItemRef>;

struct Stop : std::exception
{
};

class FuzzSorter : public ArraySorter<ItemRef>
{
};

void require(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) {
        return 0;
    }
    const int sortKind = data[0] % 6;
    const int mode = (data[0] / 6) % 3; // 0 consistent, 1 fails part-way, 2 inconsistent
    const qint64 failAt = 1 + data[1];
    Items items;
    for (std::size_t i = 2; i < size && items.size() < 4096; ++i) {
        items.push_back(std::make_shared<Item>(Item{data[i] % 17, static_cast<int>(items.size())}));
    }
    const std::size_t n = items.size();

    FuzzSorter sorter;
    qint64 comparisons = 0;
    std::size_t noise = 0;
    sorter.setCompareHandler([&](const ItemRef& a, const ItemRef& b) -> qint64 {
        ++comparisons;
        if (mode == 1 && comparisons >= failAt) {
            throw Stop();
        }
        if (mode == 2) {
            noise = noise * 1103515245u + 12345u;
            return static_cast<qint64>((noise >> 16) % 3) - 1;
        }
        return a->key - b->key;
    });

    bool finished = false;
    try {
        switch (sortKind) {
        case 0:
            sorter.heapSort(items);
            break;
        case 1:
            sorter.insertionSort(items);
            break;
        case 2:
            sorter.introSort(items);
            break;
        case 3:
            sorter.mergeSort(items);
            break;
        case 4:
            sorter.quickSort(items);
            break;
        default:
            sorter.shellSort(items);
            break;
        }
        finished = true;
    } catch (const Stop&) {
        require(mode == 1);
    }
    // Anything else escaping (an index outside the array above all) is a fault and ends the run.

    // Always a permutation of the input.
    require(items.size() == n);
    std::vector<int> labels;
    for (const auto& item : items) {
        require(item != nullptr);
        labels.push_back(item->label);
    }
    std::sort(labels.begin(), labels.end());
    for (std::size_t i = 0; i < n; ++i) {
        require(labels[i] == static_cast<int>(i));
    }
    if (finished && mode == 0) {
        for (std::size_t i = 1; i < n; ++i) {
            require(items[i - 1]->key <= items[i]->key);
            // Insertion and merge sort keep equal keys in their order.
            if ((sortKind == 1 || sortKind == 3) && items[i - 1]->key == items[i]->key) {
                require(items[i - 1]->label < items[i]->label);
            }
        }
    }
    return 0;
}
