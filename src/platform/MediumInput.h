#pragma once

#include <QString>

#include <cstdint>

struct AVFormatContext;
struct AVIOContext;
struct AVIOInterruptCB;

// A medium's own bytes for libavformat, read through a descriptor opened here: libavformat is
// given no way to open anything. A playlist, a concatenation list or a reference movie names other
// files (or a FIFO that would block the reader for ever), and none of them is read. The input
// must outlive the format context that reads it.
class MediumInput
{
public:
    MediumInput() = default;
    ~MediumInput();
    MediumInput(const MediumInput&) = delete;
    MediumInput& operator=(const MediumInput&) = delete;

    // False, with the reason, for anything but a regular file. O_NONBLOCK keeps a FIFO put there
    // since the path was checked from blocking the open.
    bool open(const QString& path, QString* error);

    // A format context on these bytes, its header read, with no protocol and no nested opens, that
    // gives up when the interrupt says so; null with the reason ("out of memory", the library's
    // error) when the bytes are no medium it knows. path only guides the choice of format by its
    // extension. The caller closes it with avformat_close_input.
    AVFormatContext* openFormat(const QString& path, const AVIOInterruptCB& interrupt, QString* error);

    AVIOContext* context() const { return mContext; }
    int descriptor() const { return mFd; }

private:
    static int read(void* opaque, uint8_t* buffer, int size);
    static int64_t seek(void* opaque, int64_t offset, int whence);

    int mFd = -1;
    AVIOContext* mContext = nullptr;
};
