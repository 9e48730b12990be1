#include "core/RuntimeException.h"

#include <execinfo.h>

#include <algorithm>
#include <cstdlib>

namespace {

std::vector<void*> captureFrames()
{
    std::vector<void*> frames(64);
    const int count = backtrace(frames.data(), static_cast<int>(frames.size()));
    frames.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
    // Drop captureFrames itself and the constructor.
    frames.erase(frames.begin(),
                 frames.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(2, frames.size())));
    return frames;
}

} // namespace

RuntimeException::RuntimeException() : mFrames(captureFrames()) {}

RuntimeException::RuntimeException(const QString& message, int errorNumber)
    : mMessage(message), mWhat(message.toUtf8()), mErrorNumber(errorNumber), mFrames(captureFrames())
{
}

RuntimeException::~RuntimeException() = default;

const char* RuntimeException::what() const noexcept
{
    return mWhat.constData();
}

QStringList RuntimeException::stack() const
{
    QStringList result;
    if (mFrames.empty()) {
        return result;
    }
    char** symbols = backtrace_symbols(mFrames.data(), static_cast<int>(mFrames.size()));
    if (symbols == nullptr) {
        return result;
    }
    for (std::size_t i = 0; i < mFrames.size(); ++i) {
        result.append(QString::fromLocal8Bit(symbols[i]));
    }
    std::free(symbols); // NOLINT: backtrace_symbols hands over one malloc block
    return result;
}
