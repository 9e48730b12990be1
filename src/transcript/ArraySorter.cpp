#include "transcript/ArraySorter.h"

#include <cmath>

namespace ArraySorterLimits {

qint64 introSortDepthLimit(qint64 count)
{
    // The logarithm of 0 is minus infinity, whose conversion to an integer is undefined; an empty
    // or single-element array needs no partitioning anyway.
    if (count < 2) {
        return 0;
    }
    return static_cast<qint64>(2.0 * std::log(static_cast<double>(count)) / std::log(2.0));
}

const std::vector<qint64>& shellSortGaps()
{
    static const std::vector<qint64> gaps{4193, 1073, 281, 77, 23, 8, 1};
    return gaps;
}

} // namespace ArraySorterLimits
