#include "platform/MatroskaExtent.h"

#include <QByteArray>
#include <QHash>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace {

// Element IDs, marker bits included, as the format writes them.
constexpr quint32 kEbml = 0x1A45DFA3;
constexpr quint32 kSegment = 0x18538067;
constexpr quint32 kSeekHead = 0x114D9B74;
constexpr quint32 kSeek = 0x4DBB;
constexpr quint32 kSeekPosition = 0x53AC;
constexpr quint32 kInfo = 0x1549A966;
constexpr quint32 kTimecodeScale = 0x2AD7B1;
constexpr quint32 kTracks = 0x1654AE6B;
constexpr quint32 kTrackEntry = 0xAE;
constexpr quint32 kTrackNumber = 0xD7;
constexpr quint32 kTrackType = 0x83;
constexpr quint32 kDefaultDuration = 0x23E383;
constexpr quint32 kCodecDelay = 0x56AA;
constexpr quint32 kCluster = 0x1F43B675;
constexpr quint32 kClusterTimecode = 0xE7;
constexpr quint32 kCrc32 = 0xBF;
constexpr quint32 kSimpleBlock = 0xA3;
constexpr quint32 kBlockGroup = 0xA0;
constexpr quint32 kBlock = 0xA1;
constexpr quint32 kBlockDuration = 0x9B;

constexpr quint64 kUnknownSize = ~quint64(0);
// The header elements read whole are small; anything larger is not what it claims to be.
constexpr qint64 kLargestHeaderElement = 4 << 20;
// How far from the end the last surviving cluster is looked for, and the largest cluster read.
constexpr qint64 kScanReach = 32 << 20;
constexpr qint64 kScanChunk = 1 << 20;

using Reader = MatroskaExtent::Reader;

QByteArray readDescriptor(int fd, qint64 position, qint64 length)
{
    QByteArray bytes(int(std::max<qint64>(0, length)), Qt::Uninitialized);
    qint64 got = 0;
    while (got < length) {
        const ssize_t n = ::pread(fd, bytes.data() + got, size_t(length - got), off_t(position + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    bytes.truncate(int(got));
    return bytes;
}

// A reader of element headers and values over bytes held in memory.
class Cursor
{
public:
    explicit Cursor(const QByteArray& bytes, qint64 at = 0, qint64 end = -1)
        : mBytes(bytes), mAt(at), mEnd(end < 0 ? bytes.size() : std::min<qint64>(end, bytes.size()))
    {
    }

    qint64 at() const { return mAt; }
    qint64 end() const { return mEnd; }
    bool atEnd() const { return mAt >= mEnd; }
    void moveTo(qint64 at) { mAt = at; }

    // A variable-length number of one to eight bytes; an ID keeps its marker bit, a size does not
    // (and is kUnknownSize when all its bits are set).
    bool readNumber(quint64& value, bool keepMarker, int maxLength = 8)
    {
        if (mAt >= mEnd)
            return false;
        const quint8 first = quint8(mBytes[int(mAt)]);
        int length = 1;
        while (length <= 8 && !(first & (0x80 >> (length - 1))))
            ++length;
        if (length > maxLength || mAt + length > mEnd)
            return false;
        quint64 result = keepMarker ? first : (first & (0xFF >> length));
        bool allOnes = result == quint64(0xFF >> length);
        for (int i = 1; i < length; ++i) {
            const quint8 byte = quint8(mBytes[int(mAt + i)]);
            allOnes = allOnes && byte == 0xFF;
            result = (result << 8) | byte;
        }
        mAt += length;
        value = !keepMarker && allOnes ? kUnknownSize : result;
        return true;
    }

    // An element's ID and size; the cursor then stands at its data.
    bool readHeader(quint32& id, quint64& size)
    {
        quint64 wide = 0;
        if (!readNumber(wide, true, 4) || !readNumber(size, false))
            return false;
        id = quint32(wide);
        return true;
    }

    bool readUnsigned(qint64 length, quint64& value)
    {
        if (length < 1 || length > 8 || mAt + length > mEnd)
            return false;
        value = 0;
        for (qint64 i = 0; i < length; ++i)
            value = (value << 8) | quint8(mBytes[int(mAt + i)]);
        mAt += length;
        return true;
    }

private:
    const QByteArray& mBytes;
    qint64 mAt;
    qint64 mEnd;
};

// What the header says of a sound or picture track, in nanoseconds.
struct Track
{
    quint64 defaultDuration = 0; // how long each frame lasts; 0 when not said
    quint64 codecDelay = 0;      // how far the track's stamps run ahead of its sound
};

// What the header elements say.
struct Layout
{
    qint64 segmentStart = 0;
    qint64 firstCluster = -1;
    quint64 timecodeScale = 1000000; // nanoseconds a timecode unit lasts
    QHash<quint64, Track> tracks;    // the sound and picture tracks by number
    bool cut = false;
};

// The last whole blocks of one track in a cluster, in timecode units.
struct LastBlocks
{
    qint64 latest = 0;
    std::optional<qint64> before;   // the block before the latest one
    std::optional<qint64> duration; // the latest block's own duration
};

// Every element of a master's data that the function is given: its ID and its data's extent.
template <typename Each> void forEachChild(const QByteArray& bytes, qint64 start, qint64 end, Each each)
{
    Cursor cursor(bytes, start, end);
    while (!cursor.atEnd()) {
        quint32 id = 0;
        quint64 size = 0;
        if (!cursor.readHeader(id, size) || size == kUnknownSize || cursor.at() + qint64(size) > cursor.end())
            return;
        each(id, cursor.at(), cursor.at() + qint64(size));
        cursor.moveTo(cursor.at() + qint64(size));
    }
}

quint64 unsignedValue(const QByteArray& bytes, qint64 start, qint64 end)
{
    Cursor cursor(bytes, start, end);
    quint64 value = 0;
    return cursor.readUnsigned(end - start, value) ? value : 0;
}

void readSeekHead(const QByteArray& bytes, qint64 fileSize, Layout& layout)
{
    forEachChild(bytes, 0, bytes.size(), [&](quint32 id, qint64 start, qint64 end) {
        if (id != kSeek)
            return;
        forEachChild(bytes, start, end, [&](quint32 field, qint64 from, qint64 to) {
            // The seek head names elements that the writer put there; one past the end is lost.
            if (field == kSeekPosition &&
                layout.segmentStart + qint64(unsignedValue(bytes, from, to)) >= fileSize)
                layout.cut = true;
        });
    });
}

void readTracks(const QByteArray& bytes, Layout& layout)
{
    forEachChild(bytes, 0, bytes.size(), [&](quint32 id, qint64 start, qint64 end) {
        if (id != kTrackEntry)
            return;
        quint64 number = 0;
        quint64 type = 0;
        Track track;
        forEachChild(bytes, start, end, [&](quint32 field, qint64 from, qint64 to) {
            if (field == kTrackNumber)
                number = unsignedValue(bytes, from, to);
            else if (field == kTrackType)
                type = unsignedValue(bytes, from, to);
            else if (field == kDefaultDuration)
                track.defaultDuration = unsignedValue(bytes, from, to);
            else if (field == kCodecDelay)
                track.codecDelay = unsignedValue(bytes, from, to);
        });
        if (type == 1 || type == 2) // video, audio
            layout.tracks.insert(number, track);
    });
}

// Reads the header elements up to the first cluster; false when this is no Matroska file.
bool readLayout(const Reader& readAt, qint64 fileSize, Layout& layout)
{
    QByteArray head = readAt(0, 64);
    Cursor cursor(head);
    quint32 id = 0;
    quint64 size = 0;
    if (!cursor.readHeader(id, size) || id != kEbml || size == kUnknownSize)
        return false;
    qint64 position = cursor.at() + qint64(size);
    head = readAt(position, 16);
    Cursor segment(head);
    if (!segment.readHeader(id, size) || id != kSegment)
        return false;
    layout.segmentStart = position + segment.at();
    const bool sized = size != kUnknownSize;
    const qint64 segmentEnd = sized ? layout.segmentStart + qint64(size) : fileSize;
    if (sized && segmentEnd > fileSize)
        layout.cut = true;

    position = layout.segmentStart;
    while (position < std::min(segmentEnd, fileSize)) {
        head = readAt(position, 16);
        Cursor element(head);
        if (!element.readHeader(id, size))
            break;
        if (id == kCluster) {
            layout.firstCluster = position;
            break;
        }
        const qint64 dataStart = position + element.at();
        if (size == kUnknownSize || dataStart + qint64(size) > fileSize) {
            layout.cut = layout.cut || size != kUnknownSize;
            break;
        }
        if ((id == kSeekHead || id == kInfo || id == kTracks) && qint64(size) <= kLargestHeaderElement) {
            const QByteArray data = readAt(dataStart, qint64(size));
            if (id == kSeekHead) {
                readSeekHead(data, fileSize, layout);
            } else if (id == kTracks) {
                readTracks(data, layout);
            } else {
                forEachChild(data, 0, data.size(), [&](quint32 field, qint64 from, qint64 to) {
                    if (field == kTimecodeScale && unsignedValue(data, from, to) > 0)
                        layout.timecodeScale = unsignedValue(data, from, to);
                });
            }
        }
        position = dataStart + qint64(size);
    }
    return true;
}

// The track number and time of a block's data (SimpleBlock or Block), relative to its cluster.
bool blockTime(const QByteArray& bytes, qint64 start, qint64 end, quint64& track, qint64& relative)
{
    Cursor cursor(bytes, start, end);
    quint64 code = 0;
    if (!cursor.readNumber(track, false) || !cursor.readUnsigned(2, code))
        return false;
    relative = qint16(quint16(code));
    return true;
}

// In the cluster that starts at the position, the last whole blocks of each sound and picture
// track; empty when this is no cluster or it holds no whole block of such a track.
std::optional<QHash<quint64, LastBlocks>> lastBlocks(const Reader& readAt, qint64 position, qint64 fileSize,
                                                     const Layout& layout)
{
    const QByteArray head = readAt(position, 12);
    Cursor header(head);
    quint32 id = 0;
    quint64 size = 0;
    if (!header.readHeader(id, size) || id != kCluster)
        return std::nullopt;
    const qint64 dataStart = position + header.at();
    const qint64 dataEnd = size == kUnknownSize ? fileSize : std::min(fileSize, dataStart + qint64(size));
    const QByteArray data = readAt(dataStart, std::min(dataEnd - dataStart, kScanReach));

    Cursor cursor(data);
    std::optional<qint64> clusterTime;
    QHash<quint64, LastBlocks> latest;
    while (!cursor.atEnd()) {
        quint32 child = 0;
        quint64 length = 0;
        if (!cursor.readHeader(child, length) || length == kUnknownSize)
            break;
        const qint64 from = cursor.at();
        const qint64 to = from + qint64(length);
        if (to > cursor.end())
            break; // the cut
        cursor.moveTo(to);
        if (child == kClusterTimecode) {
            quint64 value = 0;
            Cursor field(data, from, to);
            if (!field.readUnsigned(to - from, value))
                return std::nullopt;
            clusterTime = qint64(value);
        } else if (child == kSimpleBlock || child == kBlockGroup) {
            // The cluster's time comes before its blocks; without it this is not a cluster.
            if (!clusterTime)
                return std::nullopt;
            qint64 blockStart = from;
            qint64 blockEnd = to;
            std::optional<qint64> duration;
            if (child == kBlockGroup) {
                blockStart = -1;
                forEachChild(data, from, to, [&](quint32 field, qint64 a, qint64 b) {
                    if (field == kBlock) {
                        blockStart = a;
                        blockEnd = b;
                    } else if (field == kBlockDuration) {
                        duration = qint64(unsignedValue(data, a, b));
                    }
                });
                if (blockStart < 0)
                    continue;
            }
            quint64 track = 0;
            qint64 relative = 0;
            if (!blockTime(data, blockStart, blockEnd, track, relative))
                return std::nullopt;
            if (!layout.tracks.isEmpty() && !layout.tracks.contains(track))
                continue;
            const qint64 time = *clusterTime + relative;
            const auto known = latest.find(track);
            if (known == latest.end()) {
                latest.insert(track, LastBlocks{time, std::nullopt, duration});
            } else if (time > known->latest) {
                *known = LastBlocks{time, known->latest, duration};
            } else if (time < known->latest && (!known->before || time > *known->before)) {
                known->before = time;
            }
        } else if (!clusterTime && child != kCrc32) {
            return std::nullopt;
        }
    }
    if (latest.isEmpty())
        return std::nullopt;
    return latest;
}

// From the end backwards, the last blocks of the last cluster start that holds whole blocks. A
// cluster's ID may also occur by chance in coded data; such a place rarely reads as a cluster with
// its time and blocks of known tracks, and never as a later one than the real last cluster.
std::optional<QHash<quint64, LastBlocks>> lastCluster(const Reader& readAt, qint64 fileSize,
                                                      const Layout& layout)
{
    static const QByteArray clusterId("\x1F\x43\xB6\x75", 4);
    const qint64 lowest =
        std::max(layout.firstCluster >= 0 ? layout.firstCluster : layout.segmentStart, fileSize - kScanReach);
    qint64 scanEnd = fileSize;
    while (scanEnd > lowest) {
        const qint64 start = std::max(lowest, scanEnd - kScanChunk);
        // Three bytes more, so that an ID across the chunk's end is found.
        const QByteArray chunk = readAt(start, std::min(fileSize, scanEnd + 3) - start);
        for (qint64 at = chunk.lastIndexOf(clusterId); at >= 0;
             at = at > 0 ? chunk.lastIndexOf(clusterId, int(at - 1)) : -1) {
            if (start + at >= scanEnd)
                continue;
            if (auto latest = lastBlocks(readAt, start + at, fileSize, layout))
                return latest;
        }
        scanEnd = start;
    }
    return std::nullopt;
}

} // namespace

MatroskaExtent::Reader MatroskaExtent::descriptorReader(int fd)
{
    return [fd](qint64 position, qint64 length) { return readDescriptor(fd, position, length); };
}

std::optional<double> MatroskaExtent::dataEnd(int fd, qint64 fileSize)
{
    return fd < 0 ? std::nullopt : dataEnd(descriptorReader(fd), fileSize);
}

std::optional<double> MatroskaExtent::lastBlockEnd(int fd, qint64 fileSize)
{
    return fd < 0 ? std::nullopt : lastBlockEnd(descriptorReader(fd), fileSize);
}

std::optional<double> MatroskaExtent::dataEnd(const Reader& read, qint64 fileSize)
{
    Layout layout;
    if (!read || fileSize <= 0 || !readLayout(read, fileSize, layout) || !layout.cut)
        return std::nullopt;
    const std::optional<QHash<quint64, LastBlocks>> latest = lastCluster(read, fileSize, layout);
    if (!latest)
        return std::nullopt;
    qint64 earliest = latest->cbegin()->latest;
    for (const LastBlocks& blocks : *latest)
        earliest = std::min(earliest, blocks.latest);
    earliest = std::max<qint64>(0, earliest);
    return double(earliest) * double(layout.timecodeScale) / 1e9;
}

std::optional<double> MatroskaExtent::lastBlockEnd(const Reader& read, qint64 fileSize)
{
    Layout layout;
    if (!read || fileSize <= 0 || !readLayout(read, fileSize, layout))
        return std::nullopt;
    const std::optional<QHash<quint64, LastBlocks>> latest = lastCluster(read, fileSize, layout);
    if (!latest)
        return std::nullopt;
    const double scale = double(layout.timecodeScale);
    std::optional<double> end;
    for (auto it = latest->cbegin(); it != latest->cend(); ++it) {
        const Track track = layout.tracks.value(it.key());
        const LastBlocks& blocks = it.value();
        // The block's own duration, else every frame's, else the step from the block before.
        double lasts = 0.0;
        if (blocks.duration)
            lasts = double(*blocks.duration) * scale;
        else if (track.defaultDuration > 0)
            lasts = double(track.defaultDuration);
        else if (blocks.before)
            lasts = double(blocks.latest - *blocks.before) * scale;
        // The demuxer stamps a delayed track's packets that much earlier, in whole timecode units.
        const double delay = double(std::llround(double(track.codecDelay) / scale)) * scale;
        const double nanoseconds = double(blocks.latest) * scale + lasts - delay;
        end = std::max(end.value_or(nanoseconds), nanoseconds);
    }
    if (!end)
        return std::nullopt;
    return std::max(0.0, *end / 1e9);
}
