/*
 * Wraps glibc's backtrace pair: capture keeps at most 64 addresses, and describe turns such a list
 * into text in the same order.
 */
#include "system/CallStack.h"

#include <execinfo.h>

#include <algorithm>
#include <cstdlib>

std::vector<void*> CallStack::capture(std::size_t skip)
{
    std::vector<void*> frames(64);
    const int count = backtrace(frames.data(), static_cast<int>(frames.size()));
    frames.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
    // Limiting skip to the size keeps the erase in range: 5 frames with a skip of 8 give an empty
    // list.
    frames.erase(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(std::min(skip, frames.size())));
    return frames;
}

QStringList CallStack::describe(const std::vector<void*>& frames)
{
    QStringList result;
    if (frames.empty())
        return result;
    char** symbols = backtrace_symbols(frames.data(), static_cast<int>(frames.size()));
    if (symbols == nullptr)
        return result;
    for (std::size_t i = 0; i < frames.size(); ++i)
        result.append(QString::fromLocal8Bit(symbols[i]));
    std::free(symbols); // NOLINT: backtrace_symbols hands over one malloc block
    return result;
}
