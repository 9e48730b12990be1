/*
 * Imitates an evdev node with a non-blocking pipe. The constructor resolves the code names and
 * builds a node whose open call duplicates the read end; send() and report() pack events into
 * input_event records, and sendRaw() writes them to the other end. unplug() closes that end, after
 * which a reader gets what is still buffered and then end of file.
 */
#include "RecordedInputDevice.h"

#include "platform/EvdevInputDevice.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/input.h>
#include <unistd.h>

static_assert(RecordedInputDevice::Key == EV_KEY && RecordedInputDevice::Relative == EV_REL &&
              RecordedInputDevice::Absolute == EV_ABS && RecordedInputDevice::Sync == EV_SYN);

RecordedInputDevice::RecordedInputDevice(QString name, const QStringList& keys, const QStringList& relatives,
                                         const QStringList& absolutes)
    : mName(std::move(name)), mOpens(std::make_shared<int>(0)), mOpenError(std::make_shared<int>(0))
{
    int fds[2] = {-1, -1};
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
        mRead = fds[0];
        mWrite = fds[1];
    }
    mNode.name = mName;
    for (const QString& key : keys)
        mNode.keyCodes.insert(code(Key, key));
    for (const QString& rel : relatives)
        mNode.relativeCodes.insert(code(Relative, rel));
    for (const QString& abs : absolutes)
        mNode.absoluteCodes.insert(code(Absolute, abs));
    // The closure shares the two counters through their pointers, so copies of the node still
    // count openings and obey failOpening() on this device. A refused opening is counted too.
    const int readEnd = mRead;
    auto opens = mOpens;
    auto openError = mOpenError;
    mNode.open = [readEnd, opens, openError] {
        ++*opens;
        if (*openError != 0) {
            errno = *openError;
            return -1;
        }
        // A duplicate lets the reader close its descriptor while mRead stays open for a further
        // opening.
        return readEnd >= 0 ? ::fcntl(readEnd, F_DUPFD_CLOEXEC, 0) : -1;
    };
}

RecordedInputDevice::~RecordedInputDevice()
{
    unplug();
    if (mRead >= 0)
        ::close(mRead);
}

EvdevInputNode RecordedInputDevice::node() const
{
    return mNode;
}

int RecordedInputDevice::code(EventType type, const QString& codeName)
{
    return EvdevInputDevice::codeFromName(type, codeName);
}

QByteArray RecordedInputDevice::records(const QList<std::tuple<int, int, qint64>>& events)
{
    QByteArray bytes;
    for (const auto& [type, code, value] : events) {
        input_event event{};
        event.type = static_cast<__u16>(type);
        event.code = static_cast<__u16>(code);
        event.value = static_cast<__s32>(value);
        bytes.append(reinterpret_cast<const char*>(&event), sizeof event);
    }
    return bytes;
}

void RecordedInputDevice::send(EventType type, const QString& codeName, qint64 value, bool andReport)
{
    sendRaw(records({{type, code(type, codeName), value}}));
    if (andReport)
        report();
}

void RecordedInputDevice::report()
{
    sendRaw(records({{EV_SYN, SYN_REPORT, 0}}));
}

void RecordedInputDevice::sendRaw(const QByteArray& bytes)
{
    if (mWrite < 0)
        return;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote =
            ::write(mWrite, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        // A full pipe makes the non-blocking write fail; the rest of the bytes is then dropped
        // instead of stalling the test.
        if (wrote <= 0)
            return;
        done += wrote;
    }
}

void RecordedInputDevice::unplug()
{
    if (mWrite >= 0)
        ::close(mWrite);
    // -1 makes plugged() false and keeps a second call, as from the destructor, from closing the
    // descriptor again.
    mWrite = -1;
}
