#include "core/RuntimeException.h"

#include <execinfo.h>

#include <cstdlib>

namespace {

QStringList captureStack()
{
    void* frames[64];
    const int count = backtrace(frames, 64);
    QStringList result;
    if (count <= 0) {
        return result;
    }
    char** symbols = backtrace_symbols(frames, count);
    if (symbols == nullptr) {
        return result;
    }
    // Skip captureStack and the constructor itself.
    for (int i = 2; i < count; ++i) {
        result.append(QString::fromLocal8Bit(symbols[i]));
    }
    std::free(symbols); // NOLINT: backtrace_symbols hands over one malloc block
    return result;
}

} // namespace

RuntimeException::RuntimeException() : mStack(captureStack()) {}

RuntimeException::RuntimeException(const QString& message, int errorNumber)
    : mMessage(message), mWhat(message.toUtf8()), mErrorNumber(errorNumber), mStack(captureStack())
{
}

RuntimeException::~RuntimeException() = default;

const char* RuntimeException::what() const noexcept
{
    return mWhat.constData();
}

QStringList RuntimeException::stack() const
{
    return mStack;
}
