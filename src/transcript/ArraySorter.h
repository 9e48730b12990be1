#pragma once

#include "core/AssertionException.h"
#include "core/OutOfBoundsException.h"
#include "core/PostconditionException.h"
#include "core/PreconditionException.h"
#include "transcript/SortSteps.h"

#include <QString>
#include <QtGlobal>

#include <cmath>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

namespace ArraySorterLimits {

// The recursion budget of the introspective sort for a given element count: floor(2 * log2(count)),
// computed the way the sort always has (natural logarithms in double precision, truncated), so
// the switch to heap sort happens at exactly the same depth. Counts below 2 give 0.
qint64 introSortDepthLimit(qint64 count);

// The gapped-insertion strides of the shell sort, largest first: 4^k + 3 * 2^(k-1) + 1 for k from
// 6 down to 1, then 1.
const std::vector<qint64>& shellSortGaps();

} // namespace ArraySorterLimits

// A comparison sorter for arrays of object references (or plain values).
//
// The sorter knows nothing about its elements: the order comes only from the Compare event (and
// BSCompare for a search by string key). Only the sign of an event's result counts: above 0 puts
// the first argument after the second, 0 makes them equal, below 0 puts the first before. Without
// a handler every comparison reads 0.
//
// Every operation reports a failure that passes through it (an index outside the array, an
// exception thrown by an event handler) by raising ExceptionRaised with its own label and then
// throws the same exception on; nested operations therefore report once per level, innermost
// first. Without an ExceptionRaised handler the exception is simply thrown on.
//
// Unlike a plain std::sort a failing comparison never leaves the array with lost or duplicated
// elements: every sort here keeps the array a permutation of what it was, in the order reached.
//
// T is the element type (typically std::shared_ptr<Something>); the array is a random-access
// container of T (std::vector<T> or QList<T>). Elements are compared as references and never
// copied beyond the reference itself.
template <typename T, typename Container = std::vector<T>> class ArraySorter
{
    static_assert(!std::is_same_v<T, QString>,
                  "the string-key binary search needs an element type other than QString");

public:
    using Element = T;
    using Items = Container;
    using CompareEvent = std::function<qint64(const T& first, const T& second)>;
    using BSCompareEvent = std::function<qint64(const T& element, const QString& key)>;
    using ExceptionRaisedEvent = std::function<void(const std::exception_ptr& error, const QString& label)>;

    ArraySorter() = default;
    virtual ~ArraySorter() = default;

    // Handlers capture the sorter's subclass, so a sorter is never copied.
    ArraySorter(const ArraySorter&) = delete;
    ArraySorter& operator=(const ArraySorter&) = delete;

    void setCompareHandler(CompareEvent handler) { mCompare = std::move(handler); }
    void setBSCompareHandler(BSCompareEvent handler) { mBSCompare = std::move(handler); }
    void setExceptionRaisedHandler(ExceptionRaisedEvent handler) { mExceptionRaised = std::move(handler); }

    // Whole-array sorts, in place, ascending by Compare.
    virtual void heapSort(Items& items)
    {
        guarded("HeapSort", [&] { pHeapSort(items, 0, lastIndex(items)); });
    }

    virtual void insertionSort(Items& items)
    {
        guarded("InsertionSort", [&] { pInsertionSort(items, 0, lastIndex(items)); });
    }

    virtual void introSort(Items& items)
    {
        guarded("SortLibIntroSort", [&] {
            const qint64 last = lastIndex(items);
            pIntroSort(items, 0, last, ArraySorterLimits::introSortDepthLimit(last + 1));
        });
    }

    virtual void mergeSort(Items& items)
    {
        guarded("MergeSort", [&] { pMergeSort(items, 0, lastIndex(items)); });
    }

    virtual void quickSort(Items& items)
    {
        guarded("QuickSort", [&] { qsort(items, 0, lastIndex(items)); });
    }

    virtual void shellSort(Items& items)
    {
        guarded("ShellSort", [&] {
            const qint64 n = lastIndex(items);
            if (n < 1) {
                return;
            }
            const auto limit = static_cast<qint64>(std::ceil(static_cast<double>(n) / 3.0));
            for (const qint64 gap : ArraySorterLimits::shellSortGaps()) {
                if (gap > limit) {
                    continue;
                }
                for (qint64 j = 0; j < gap; ++j) {
                    for (qint64 i = j + gap; i <= n; i += gap) {
                        T v = cell(items, i);
                        // Find the place first and shift afterwards, so a failing comparison never
                        // interrupts a move.
                        qint64 p = i - gap;
                        while (p >= j) {
                            if (compare(cell(items, p), v) <= 0) {
                                break;
                            }
                            p -= gap;
                        }
                        const qint64 t = p + gap;
                        for (qint64 q = i - gap; q >= t; q -= gap) {
                            cell(items, q + gap) = std::move(cell(items, q));
                        }
                        cell(items, t) = std::move(v);
                    }
                }
            }
        });
    }

    // The first position whose element is not below the key; on a miss -(insertion point) - 1.
    // The array must already be in ascending order of Compare.
    virtual qint64 binarySearch(const Items& items, const T& key)
    {
        return guarded("BinarySearch", [&] {
            return search(items, [&](const T& element) { return compare(element, key); });
        });
    }

    // The same search by a string key, through BSCompare(element, key).
    virtual qint64 binarySearch(const Items& items, const QString& key)
    {
        return guarded("BinarySearch", [&] {
            return search(items, [&](const T& element) { return bsCompare(element, key); });
        });
    }

    virtual bool isSorted(const Items& items)
    {
        return guarded("IsSorted", [&] { return isSorted(items, 0, lastIndex(items)); });
    }

protected:
    // Whether first..last is in order; equal neighbours are in order.
    virtual bool isSorted(const Items& items, qint64 first, qint64 last)
    {
        return guarded("IsSorted", [&] {
            if (last - first < 1) {
                return true;
            }
            for (qint64 i = first; i < last; ++i) {
                if (compare(cell(items, i), cell(items, i + 1)) > 0) {
                    return false;
                }
            }
            return true;
        });
    }

    // Whether every chain of elements h apart is in order, as a shell sort pass of gap h leaves it.
    virtual bool isHSorted(const Items& items, qint64 h)
    {
        return guarded("IsHSorted", [&] {
            const qint64 last = lastIndex(items);
            // Chains that start beyond last - h have a single element and need no comparison.
            for (qint64 i = 0; i < h && i <= last - h; ++i) {
                for (qint64 j = i + h; j <= last; j += h) {
                    if (compare(cell(items, j - h), cell(items, j)) > 0) {
                        return false;
                    }
                }
            }
            return true;
        });
    }

    // Whether first..last is a max-heap rooted at first (children of first + k at first + 2k + 1
    // and first + 2k + 2); a child equal to its parent is allowed.
    virtual bool isTopDownHeap(const Items& items, qint64 first, qint64 last)
    {
        return guarded("IsTopDownHeap", [&] {
            if (first == last) {
                return true;
            }
            for (qint64 i = first; i <= first + (last - first - 1) / 2; ++i) {
                const qint64 c1 = first + 2 * (i - first) + 1;
                if (compare(cell(items, i), cell(items, c1)) < 0) {
                    return false;
                }
                const qint64 c2 = c1 + 1;
                if (c2 <= last && compare(cell(items, i), cell(items, c2)) < 0) {
                    return false;
                }
            }
            return true;
        });
    }

    virtual bool arrayContainsNoNilObjects(const Items& items)
    {
        return guarded("ArrayContainsNoNilObjects", [&] {
            if constexpr (kNullable) {
                const qint64 last = lastIndex(items);
                for (qint64 i = 0; i <= last; ++i) {
                    if (cell(items, i) == nullptr) {
                        return false;
                    }
                }
            }
            return true;
        });
    }

    // The number of distinct element references, by identity and not by Compare. A nil element
    // counts as one more distinct reference. Plain values count as distinct when unequal.
    virtual qint64 pDistinctObjectCount(const Items& items)
    {
        return guarded("pDistinctObjectCount", [&] {
            const qint64 last = lastIndex(items);
            if constexpr (kPointerLike) {
                std::unordered_set<const void*> seen;
                for (qint64 i = 0; i <= last; ++i) {
                    seen.insert(identity(cell(items, i)));
                }
                return static_cast<qint64>(seen.size());
            } else {
                std::vector<const T*> seen;
                for (qint64 i = 0; i <= last; ++i) {
                    const T& element = cell(items, i);
                    bool known = false;
                    for (const T* other : seen) {
                        if (*other == element) {
                            known = true;
                            break;
                        }
                    }
                    if (!known) {
                        seen.push_back(&element);
                    }
                }
                return static_cast<qint64>(seen.size());
            }
        });
    }

    // Contract checks for subclasses; they throw directly, without a report.
    virtual void require(bool condition)
    {
        if (!condition) {
            throw PreconditionException();
        }
    }

    virtual void ensure(bool condition)
    {
        if (!condition) {
            throw PostconditionException();
        }
    }

    virtual void check(bool condition)
    {
        if (!condition) {
            throw AssertionException();
        }
    }

    // Reports the failure through ExceptionRaised (when handled) and throws it on. An exception
    // thrown by the handler leaves in place of the first one.
    virtual void handleException(const std::exception_ptr& error, const QString& label)
    {
        if (mExceptionRaised) {
            mExceptionRaised(error, label);
        }
        std::rethrow_exception(error);
    }

    // Stable insertion sort of first..last by shifting.
    virtual void pInsertionSort(Items& items, qint64 first, qint64 last)
    {
        guarded("pInsertionSort",
                [&] { SortSteps::insertionSort(cellsOf(items), first, last, raisedCompare()); });
    }

    // Stable top-down merge sort; ranges of at most ten elements go to insertion sort.
    virtual void pMergeSort(Items& items, qint64 first, qint64 last)
    {
        guarded("pMergeSort", [&] {
            if (last - first < 10) {
                pInsertionSort(items, first, last);
                return;
            }
            const qint64 mid = (first + last) / 2;
            pMergeSort(items, first, mid);
            pMergeSort(items, mid + 1, last);
            merge(items, first, mid, last);
        });
    }

    // Merges the ordered runs first..mid and mid + 1..last; ties go to the left run.
    virtual void merge(Items& items, qint64 first, qint64 mid, qint64 last)
    {
        guarded("Merge", [&] {
            std::vector<T> scratch;
            if (compare(cell(items, mid), cell(items, mid + 1)) <= 0) {
                return;
            }
            const qint64 n = mid - first;
            scratch.reserve(static_cast<std::size_t>(last - first + 1));
            for (qint64 i = 0; i <= n; ++i) {
                scratch.push_back(cell(items, first + i));
            }
            // The right run goes in reversed, so both runs are read from the ends of one array.
            for (qint64 j = n + 1; j <= last - first; ++j) {
                scratch.push_back(cell(items, last - (j - n - 1)));
            }
            qint64 l = 0;
            qint64 r = last - first;
            qint64 o = first;
            const auto at = [&](qint64 index) -> T& { return scratch[static_cast<std::size_t>(index)]; };
            try {
                for (;;) {
                    if (l > n) {
                        while (r >= n + 1) {
                            cell(items, o) = at(r);
                            ++o;
                            --r;
                        }
                        break;
                    }
                    if (r > n) {
                        if (compare(at(l), at(r)) <= 0) {
                            cell(items, o) = at(l);
                            ++l;
                        } else {
                            cell(items, o) = at(r);
                            --r;
                        }
                    } else {
                        cell(items, o) = at(l);
                        ++l;
                    }
                    ++o;
                }
            } catch (...) {
                // Write back what was not merged yet, so no element is lost or doubled.
                while (l <= n) {
                    cell(items, o++) = at(l++);
                }
                while (r >= n + 1) {
                    cell(items, o++) = at(r--);
                }
                throw;
            }
        });
    }

    // Heap sort of first..last (not stable). The extraction sends the moved element down to a leaf
    // without comparing it and compares only on the way back up.
    virtual void pHeapSort(Items& items, qint64 first, qint64 last)
    {
        guarded("HeapSort", [&] { SortSteps::heapSort(cellsOf(items), first, last, raisedCompare()); });
    }

    // Introspective sort of first..last: three-way quicksort until the depth limit runs out, then
    // heap sort; ranges of at most ten elements go to insertion sort.
    virtual void pIntroSort(Items& items, qint64 first, qint64 last, qint64 depthLimit)
    {
        guarded("IntroSort", [&] {
            if (last - first < 10) {
                pInsertionSort(items, first, last);
                return;
            }
            if (depthLimit < 1) {
                pHeapSort(items, first, last);
                return;
            }
            qint64 leftEnd = 0;
            qint64 rightStart = 0;
            partition(items, first, last, leftEnd, rightStart);
            pIntroSort(items, first, leftEnd, depthLimit - 1);
            pIntroSort(items, rightStart, last, depthLimit - 1);
        });
    }

    // The same quicksort without a depth limit.
    virtual void qsort(Items& items, qint64 first, qint64 last)
    {
        guarded("qsort", [&] {
            if (last - first < 10) {
                pInsertionSort(items, first, last);
                return;
            }
            qint64 leftEnd = 0;
            qint64 rightStart = 0;
            partition(items, first, last, leftEnd, rightStart);
            qsort(items, first, leftEnd);
            qsort(items, rightStart, last);
        });
    }

    // One raising of an event; an absent handler reads 0.
    qint64 compare(const T& first, const T& second) const { return mCompare ? mCompare(first, second) : 0; }
    qint64 bsCompare(const T& element, const QString& key) const
    {
        return mBSCompare ? mBSCompare(element, key) : 0;
    }

    static qint64 lastIndex(const Items& items) { return static_cast<qint64>(items.size()) - 1; }

    static T& cell(Items& items, qint64 index)
    {
        checkIndex(items, index);
        return items[static_cast<decltype(items.size())>(index)];
    }

    static const T& cell(const Items& items, qint64 index)
    {
        checkIndex(items, index);
        return items[static_cast<decltype(items.size())>(index)];
    }

    static void exchange(Items& items, qint64 a, qint64 b)
    {
        using std::swap;
        swap(cell(items, a), cell(items, b));
    }

private:
    static constexpr bool kNullable = requires(const T& t) { t == nullptr; };
    static constexpr bool kPointerLike = std::is_pointer_v<T> || requires(const T& t) { t.get(); };

    static const void* identity(const T& element)
    {
        if constexpr (std::is_pointer_v<T>) {
            return static_cast<const void*>(element);
        } else {
            return static_cast<const void*>(element.get());
        }
    }

    static void checkIndex(const Items& items, qint64 index)
    {
        if (index < 0 || index >= static_cast<qint64>(items.size())) {
            throw OutOfBoundsException(QStringLiteral("Index %1 is outside an array of %2 elements")
                                           .arg(index)
                                           .arg(static_cast<qint64>(items.size())));
        }
    }

    // Runs an operation's body and, when anything escapes it, reports it under the operation's
    // label before it travels on.
    template <typename Body> auto guarded(const char* label, Body&& body) -> decltype(body())
    {
        try {
            return body();
        } catch (...) {
            handleException(std::current_exception(), QString::fromLatin1(label));
            throw; // handleException always throws; this keeps an override that returns honest
        }
    }

    template <typename Probe> qint64 search(const Items& items, Probe&& probe)
    {
        const qint64 last = lastIndex(items);
        if (last < 0) {
            return last;
        }
        qint64 low = 0;
        qint64 high = last;
        while (high - low > 0) {
            const qint64 mid = (low + high) / 2;
            if (probe(cell(items, mid)) < 0) {
                low = mid + 1;
            } else {
                high = mid;
            }
        }
        const qint64 result = probe(cell(items, low));
        if (result == 0) {
            return low;
        }
        if (result > 0) {
            return -low - 1;
        }
        return -(low + 1) - 1;
    }

    // The three-way partition shared by pIntroSort and qsort. On return the elements equal to the
    // pivot lie between leftEnd and rightStart and take no further part.
    void partition(Items& items, qint64 first, qint64 last, qint64& leftEnd, qint64& rightStart)
    {
        SortSteps::partition(cellsOf(items), first, last, raisedCompare(), leftEnd, rightStart);
    }

    // The cells of an array through checked indexes, and the comparison as a raising of Compare,
    // for the shared sort steps.
    static auto cellsOf(Items& items)
    {
        return [&items](qint64 index) -> T& { return cell(items, index); };
    }

    auto raisedCompare() const
    {
        return [this](const T& first, const T& second) { return compare(first, second); };
    }

    CompareEvent mCompare;
    BSCompareEvent mBSCompare;
    ExceptionRaisedEvent mExceptionRaised;

protected:
    // Whether the named event ("Compare", "BSCompare" or "ExceptionRaised") has a handler.
    bool isEventImplemented(const QString& eventName) const
    {
        if (eventName.compare(QLatin1String("Compare"), Qt::CaseInsensitive) == 0) {
            return static_cast<bool>(mCompare);
        }
        if (eventName.compare(QLatin1String("BSCompare"), Qt::CaseInsensitive) == 0) {
            return static_cast<bool>(mBSCompare);
        }
        if (eventName.compare(QLatin1String("ExceptionRaised"), Qt::CaseInsensitive) == 0) {
            return static_cast<bool>(mExceptionRaised);
        }
        return false;
    }
};
