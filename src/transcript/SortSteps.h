#pragma once

#include <QtGlobal>

#include <utility>

// The steps of the in-place comparison sorts: insertion sort, heap sort, the three-way partition of
// the quicksort, and the introspective sort made of them.
//
// ArraySorter runs its sorts on these steps, with its comparisons raised as events and every cell
// reached through a checked index; a caller that sorts plain values with a comparison known when it
// is compiled runs the very same steps without either cost, and so gets exactly the order the
// sorter gives, elements that compare equal included.
//
// Each step reaches the elements through at(index), which gives the cell (a reference) at an index,
// and orders them by compare(first, second), of whose result only the sign counts: above 0 puts the
// first after the second, 0 makes them equal, below 0 puts the first before. Elements move only by
// exchanges of two cells and by the shifts of the insertion sort. A comparison that throws leaves
// the range a permutation of what it was.
class SortSteps
{
public:
    // Stable insertion sort of first..last by shifting.
    template <typename At, typename Compare>
    static void insertionSort(At&& at, qint64 first, qint64 last, Compare&& compare)
    {
        for (qint64 i = first + 1; i <= last; ++i) {
            auto v = std::move(at(i));
            qint64 j = i - 1;
            // The cell at j + 1 is always the free one: put v back there if a comparison fails, so
            // the range stays whole.
            try {
                while (j >= first && compare(at(j), v) > 0) {
                    at(j + 1) = std::move(at(j));
                    --j;
                }
            } catch (...) {
                at(j + 1) = std::move(v);
                throw;
            }
            at(j + 1) = std::move(v);
        }
    }

    // Heap sort of first..last (not stable). The extraction sends the moved element down to a leaf
    // without comparing it and compares only on the way back up.
    template <typename At, typename Compare>
    static void heapSort(At&& at, qint64 first, qint64 last, Compare&& compare)
    {
        if (last - first < 1) {
            return;
        }
        const auto largerChild = [&](qint64 c1, qint64 bound) {
            const qint64 c2 = c1 + 1;
            if (c2 <= bound && compare(at(c1), at(c2)) < 0) {
                return c2;
            }
            return c1;
        };
        for (qint64 i = first + (last - first - 1) / 2; i >= first; --i) {
            qint64 hole = i;
            for (;;) {
                const qint64 c1 = first + 2 * (hole - first) + 1;
                if (c1 > last) {
                    break;
                }
                const qint64 larger = largerChild(c1, last);
                if (compare(at(hole), at(larger)) >= 0) {
                    break;
                }
                exchange(at, hole, larger);
                hole = larger;
            }
        }
        for (qint64 k = last; k >= first + 1; --k) {
            exchange(at, first, k);
            qint64 hole = first;
            for (;;) {
                const qint64 c1 = first + 2 * (hole - first) + 1;
                if (c1 > k - 1) {
                    break;
                }
                const qint64 larger = largerChild(c1, k - 1);
                exchange(at, hole, larger);
                hole = larger;
            }
            qint64 h = hole;
            qint64 p = first + (h - first - 1) / 2;
            while (p != h) {
                if (compare(at(p), at(h)) >= 0) {
                    break;
                }
                exchange(at, p, h);
                h = p;
                p = first + (h - first - 1) / 2;
            }
        }
    }

    // The three-way partition of the quicksort, around the median of three from 22 elements on and
    // around the middle element below that. On return the elements equal to the pivot lie between
    // leftEnd and rightStart and take no further part.
    template <typename At, typename Compare>
    static void partition(At&& at, qint64 first, qint64 last, Compare&& compare, qint64& leftEnd,
                          qint64& rightStart)
    {
        const qint64 mid = (first + last) / 2;
        if (last - first > 20) {
            if (compare(at(first), at(mid)) > 0) {
                exchange(at, first, mid);
            }
            if (compare(at(mid), at(last)) > 0) {
                exchange(at, mid, last);
                if (compare(at(first), at(mid)) > 0) {
                    exchange(at, first, mid);
                }
            }
        }
        // The pivot waits at the last index and is never compared with itself.
        exchange(at, mid, last);
        const auto pivot = at(last);
        qint64 i = first;
        qint64 j = last - 1;
        qint64 p = first - 1;
        qint64 q = last;
        for (;;) {
            while (i <= j) {
                const qint64 r = compare(at(i), pivot);
                if (r > 0) {
                    break;
                }
                if (r == 0) {
                    ++p;
                    exchange(at, i, p);
                }
                ++i;
            }
            while (i <= j) {
                const qint64 r = compare(at(j), pivot);
                if (r < 0) {
                    break;
                }
                if (r == 0) {
                    --q;
                    exchange(at, j, q);
                }
                --j;
            }
            if (i < j) {
                exchange(at, i, j);
                ++i;
                --j;
            } else {
                break;
            }
        }
        qint64 d = i - 1;
        for (qint64 m = first; m <= p; ++m) {
            exchange(at, m, d);
            --d;
        }
        qint64 k = i;
        for (qint64 m = last; m >= q; --m) {
            exchange(at, m, k);
            ++k;
        }
        leftEnd = d;
        rightStart = k;
    }

    // Introspective sort of first..last: three-way quicksort until the depth limit runs out, then
    // heap sort; ranges of at most ten elements go to insertion sort. The limit for a whole array
    // is ArraySorterLimits::introSortDepthLimit of its size.
    template <typename At, typename Compare>
    static void introSort(At&& at, qint64 first, qint64 last, qint64 depthLimit, Compare&& compare)
    {
        // The left side recurses and the right one loops: the same ranges in the same order.
        while (last - first >= 10) {
            if (depthLimit < 1) {
                heapSort(at, first, last, compare);
                return;
            }
            qint64 leftEnd = 0;
            qint64 rightStart = 0;
            partition(at, first, last, compare, leftEnd, rightStart);
            --depthLimit;
            introSort(at, first, leftEnd, depthLimit, compare);
            first = rightStart;
        }
        insertionSort(at, first, last, compare);
    }

    template <typename At> static void exchange(At&& at, qint64 a, qint64 b)
    {
        using std::swap;
        swap(at(a), at(b));
    }
};
