#pragma once

#include <QStringList>

#include <vector>

// The call stack of the running thread, for error reports: captured cheaply as return addresses,
// described as symbols only when someone reads it.
class CallStack
{
public:
    // The return addresses of the calling thread, innermost first, without the innermost skip
    // frames (capture itself counts as one).
    static std::vector<void*> capture(std::size_t skip);
    // One line per address: the module, the symbol where known, the address.
    static QStringList describe(const std::vector<void*>& frames);
};
