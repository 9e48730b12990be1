/*
 * Turns termination signals into ordinary calls of a handler. The signal handler writes the
 * signal's number as one byte into a socket pair, the notifier wakes the event loop, and
 * readPending takes the bytes out and calls mHandler. The socket pair is global because a signal
 * handler gets no object, and its descriptors also mark whether an instance is installed.
 */
#include "system/TerminationSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// [0] is written by the signal handler, [1] read on the main thread; -1 while none is installed.
int gSockets[2] = {-1, -1};

extern "C" void onTerminationSignal(int signalNumber)
{
    // The handler may interrupt code that is about to look at errno, so write must not leave its
    // own value there.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // Non-blocking: a full socket drops the byte rather than stopping the process here.
    [[maybe_unused]] const ssize_t written = ::write(gSockets[0], &byte, 1);
    errno = savedErrno;
}

void closeSockets()
{
    for (int& fd : gSockets) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

} // namespace

TerminationSignals::TerminationSignals(Handler handler) : mHandler(std::move(handler))
{
    // Open sockets belong to another instance. This one stops here, with mInstalled false, and
    // must not touch them.
    if (gSockets[0] >= 0) {
        mError = QStringLiteral("the termination signals are handled already");
        return;
    }
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, gSockets) != 0) {
        mError = QStringLiteral("no socket pair: ") + QString::fromLocal8Bit(std::strerror(errno));
        gSockets[0] = gSockets[1] = -1;
        return;
    }
    // The sockets and the notifier are ready before the first handler is set, so a signal that
    // comes at once already has somewhere to go.
    mNotifier = std::make_unique<QSocketNotifier>(gSockets[1], QSocketNotifier::Read);
    QObject::connect(mNotifier.get(), &QSocketNotifier::activated, mNotifier.get(),
                     [this] { readPending(); });
    struct sigaction action
    {
    };
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets many interrupted system calls carry on instead of failing with EINTR.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (const int signalNumber : kSignals) {
        struct sigaction current
        {
        };
        if (::sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
            continue;
        if (::sigaction(signalNumber, &action, nullptr) != 0) {
            mError = QStringLiteral("no handler for ") + name(signalNumber) + QStringLiteral(": ") +
                     QString::fromLocal8Bit(std::strerror(errno));
            // All or nothing: if the second signal fails, the first gets its default action back
            // before the sockets close.
            for (const int other : std::as_const(mHandled))
                std::signal(other, SIG_DFL);
            mHandled.clear();
            mNotifier.reset();
            closeSockets();
            return;
        }
        mHandled.append(signalNumber);
    }
    mInstalled = true;
}

TerminationSignals::~TerminationSignals()
{
    // An instance that did not install owns no handlers, and the open sockets may be another's.
    if (!mInstalled)
        return;
    // The order matters: first the handlers go, so that none writes to a closed descriptor, then
    // the notifier, then the socket it watches.
    for (const int signalNumber : std::as_const(mHandled))
        std::signal(signalNumber, SIG_DFL);
    mNotifier.reset();
    closeSockets();
}

void TerminationSignals::readPending()
{
    unsigned char bytes[16];
    for (;;) {
        const ssize_t count = ::read(gSockets[1], bytes, sizeof bytes);
        // The socket does not block, so once it is empty read answers -1 and the loop ends.
        if (count <= 0)
            break;
        for (ssize_t i = 0; i < count; ++i) {
            // Signals of different kinds that arrived together are handed over one by one, in the
            // order of their bytes.
            if (mHandler)
                mHandler(bytes[i]);
        }
    }
}

QString TerminationSignals::name(int signalNumber)
{
    switch (signalNumber) {
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    case SIGINT:
        return QStringLiteral("SIGINT");
    default:
        return QStringLiteral("signal ") + QString::number(signalNumber);
    }
}
