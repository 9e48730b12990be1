/*
 * Feeds one regular file to libavformat through read and seek callbacks on a descriptor. open must
 * succeed before openFormat, which lends the I/O context to a new format context. The callbacks
 * receive this object's address, and its destructor releases the buffer, the I/O context and the
 * descriptor.
 */
#include "platform/MediumInput.h"

#include <QFile>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Every other file that the medium names (the segments of an HLS playlist, the parts of a
// reference) is refused.
int refuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**)
{
    return AVERROR(EPERM);
}

} // namespace

MediumInput::~MediumInput()
{
    if (mContext) {
        // The library may have replaced the buffer since open, so the context's current one is
        // freed; avio_context_free leaves it alone.
        av_freep(&mContext->buffer);
        avio_context_free(&mContext);
    }
    if (mFd >= 0)
        ::close(mFd);
}

bool MediumInput::open(const QString& path, QString* error)
{
    mFd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (mFd < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    struct stat status = {};
    // Checking the descriptor, not the path, judges the very file that was opened. On failure the
    // destructor closes it.
    if (::fstat(mFd, &status) != 0 || !S_ISREG(status.st_mode)) {
        *error = QStringLiteral("not a regular file");
        return false;
    }
    constexpr int kBufferSize = 64 * 1024;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
    if (buffer)
        mContext =
            avio_alloc_context(buffer, kBufferSize, 0, this, &MediumInput::read, nullptr, &MediumInput::seek);
    // Without a context the buffer still belongs to this function; av_free accepts null.
    if (!mContext) {
        av_free(buffer);
        *error = QStringLiteral("out of memory");
        return false;
    }
    return true;
}

AVFormatContext* MediumInput::openFormat(const QString& path, const AVIOInterruptCB& interrupt,
                                         QString* error)
{
    AVFormatContext* raw = avformat_alloc_context();
    if (!raw) {
        *error = QStringLiteral("out of memory");
        return nullptr;
    }
    raw->pb = mContext;
    // This flag keeps avformat_close_input from closing the I/O context, which stays owned here.
    raw->flags |= AVFMT_FLAG_CUSTOM_IO;
    raw->io_open = &refuseNestedOpen;
    raw->interrupt_callback = interrupt;
    // A list that opens its parts in a context of its own (ffconcat) inherits this: no protocol.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "none", 0);
    // "file:" keeps a ':' in the name from being read as a protocol prefix.
    const QByteArray url = QByteArray("file:") + path.toUtf8();
    const int rc = avformat_open_input(&raw, url.constData(), nullptr, &options);
    av_dict_free(&options);
    // A failed avformat_open_input has already freed the format context, so only the reason is
    // left to pass on.
    if (rc < 0) {
        char buffer[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(rc, buffer, sizeof buffer);
        *error = QString::fromUtf8(buffer);
        return nullptr;
    }
    return raw;
}

int MediumInput::read(void* opaque, uint8_t* buffer, int size)
{
    const ssize_t got = ::read(static_cast<MediumInput*>(opaque)->mFd, buffer, size_t(size));
    if (got < 0)
        return AVERROR(errno);
    // The library expects AVERROR_EOF at the end, not 0. A short read is passed on as its own
    // count.
    return got == 0 ? AVERROR_EOF : int(got);
}

int64_t MediumInput::seek(void* opaque, int64_t offset, int whence)
{
    const int fd = static_cast<MediumInput*>(opaque)->mFd;
    // This asks for the file's length and must not move the read position.
    if (whence == AVSEEK_SIZE) {
        struct stat status = {};
        return ::fstat(fd, &status) == 0 ? int64_t(status.st_size) : AVERROR(errno);
    }
    // AVSEEK_FORCE is a hint of the library that lseek does not know, so it is masked out, leaving
    // the plain whence.
    const off_t at = ::lseek(fd, off_t(offset), whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : int64_t(at);
}
