/*
 * Records raw frame addresses when an error is constructed and turns them into text only in
 * stack().
 */
#include "core/RuntimeException.h"

#include "system/CallStack.h"

namespace {

// Drops CallStack::capture, this function and the constructor.
std::vector<void*> captureFrames()
{
    // The count holds because both constructors call this function directly; another call layer
    // between them would need a higher number.
    return CallStack::capture(3);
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
    return CallStack::describe(mFrames);
}
