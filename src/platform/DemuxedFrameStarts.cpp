#include "platform/DemuxedFrameStarts.h"

#include "platform/MediumInput.h"
#include "platform/MpvSupport.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <limits>
#include <mutex>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// However the file is made, one answer gives up after this long: seeks wait for it on the main
// thread.
constexpr std::chrono::milliseconds kAnswerDeadline{400};
// A frame is decoded at most this many frames before or after it is shown (the deepest reordering
// H.264 and HEVC allow). So of the packets read from a key frame on, all but the last twice as
// many shown are all the frames shown over that time; and once that many have come after the
// first one past the time, none starting by then is still to come.
constexpr int kReorderDepth = 16;
constexpr int kUncertainStarts = 2 * kReorderDepth;
// Read on this many packets further, so that the stretch also answers for the next second or so
// (a scan, frame steps, a series of stills) without reading again.
constexpr int kReadAhead = 32;
// More packets than this between a key frame and the time is no stream to read this way.
constexpr int kMostPackets = 200000;
// How far before the time a demuxer that seeks near a time is sent first, and how far at most.
constexpr double kFirstLookBack = 1.0;
constexpr double kFarthestLookBack = 600.0;
// Stretches kept for nearby questions.
constexpr size_t kKeptStretches = 8;

int pastDeadline(void* opaque)
{
    return Clock::now() >= *static_cast<Clock::time_point*>(opaque) ? 1 : 0;
}

struct Packet
{
    double pts;
    double decodeTime;
    double end;
};

// A stretch, and the times for which it answers: from its first frame (or, for the stream's
// first stretch, any time before it) to the start it ends with.
struct KeptStretch
{
    FrameStartReader::Stretch stretch;
    double from;
    double until;
};

} // namespace

struct DemuxedFrameStarts::State
{
    std::mutex mutex;
    QString path;
    int streamId = 0;
    double streamStart = 0.0;
    Seeking seeking = Seeking::ToKeyFrame;

    bool opened = false;
    bool broken = false;
    MediumInput input;
    AVFormatContext* context = nullptr;
    AVPacket* packet = nullptr;
    int streamIndex = -1;
    double timeBase = 0.0;
    Clock::time_point deadline;

    std::deque<KeptStretch> kept;
    // The longest run between two key frames seen so far: where the demuxer seeks near a time,
    // how far back a key frame is first looked for.
    double longestKeyGap = 0.0;
    int fileReads = 0;

    ~State()
    {
        av_packet_free(&packet);
        if (context)
            avformat_close_input(&context);
    }

    bool open();
    std::optional<Stretch> read(double seconds);
    // Reads from lookBack before the time (from the stream's start when that lies before it):
    // empty, with tooLate set, when the first key frame there starts after the time; empty alone
    // when the file cannot be read so.
    std::optional<Stretch> readFrom(double lookBack, double seconds, bool* tooLate);
};

bool DemuxedFrameStarts::State::open()
{
    if (opened)
        return true;
    if (broken)
        return false;
    broken = true;
    QString why;
    if (!input.open(path, &why))
        return false;
    context = input.openFormat(path, AVIOInterruptCB{&pastDeadline, &deadline}, &why);
    if (!context)
        return false;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        AVStream* stream = context->streams[i];
        if (stream->id == streamId && stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
            stream->time_base.num > 0 && stream->time_base.den > 0) {
            streamIndex = int(i);
            timeBase = av_q2d(stream->time_base);
        }
    }
    if (streamIndex < 0)
        return false;
    // The other streams' packets are skipped unread.
    for (unsigned i = 0; i < context->nb_streams; ++i)
        if (int(i) != streamIndex)
            context->streams[i]->discard = AVDISCARD_ALL;
    packet = av_packet_alloc();
    if (!packet)
        return false;
    broken = false;
    opened = true;
    return true;
}

std::optional<FrameStartReader::Stretch> DemuxedFrameStarts::State::readFrom(double lookBack, double seconds,
                                                                             bool* tooLate)
{
    *tooLate = false;
    const double target = seconds - lookBack;
    const bool fromStart = target <= streamStart;
    // From the start: a demuxer that seeks near a time finds no packet before the first one, and
    // is sent to the file's first byte instead.
    const bool sought =
        fromStart && seeking == Seeking::NearTime
            ? av_seek_frame(context, -1, 0, AVSEEK_FLAG_BYTE) >= 0
            : av_seek_frame(context, streamIndex, std::llround((fromStart ? streamStart : target) / timeBase),
                            AVSEEK_FLAG_BACKWARD) >= 0;
    if (!sought && !fromStart) {
        *tooLate = true;
        return std::nullopt;
    }
    const double reach = seconds + MpvSupport::kFrameStartTolerance;
    std::vector<Packet> packets;
    int pastTheTime = -1;
    bool atEnd = false;
    double lastKey = -1.0;
    for (;;) {
        const int rc = av_read_frame(context, packet);
        if (rc == AVERROR_EOF) {
            atEnd = true;
            break;
        }
        if (rc < 0)
            return std::nullopt;
        const AVPacket& got = *packet;
        const bool ours = got.stream_index == streamIndex;
        const bool key = (got.flags & AV_PKT_FLAG_KEY) != 0;
        const int64_t pts = got.pts;
        const int64_t dts = got.dts;
        const int64_t duration = got.duration;
        av_packet_unref(packet);
        // Decoding can begin only at a key frame.
        if (!ours || (packets.empty() && !key))
            continue;
        if (pts == AV_NOPTS_VALUE)
            return std::nullopt;
        const double start = double(pts) * timeBase;
        if (key) {
            if (lastKey >= 0.0)
                longestKeyGap = std::max(longestKeyGap, start - lastKey);
            lastKey = start;
        }
        packets.push_back(Packet{start, dts == AV_NOPTS_VALUE ? start : double(dts) * timeBase,
                                 duration > 0 ? start + double(duration) * timeBase
                                              : std::numeric_limits<double>::infinity()});
        if (packets.front().pts > reach && !fromStart) {
            *tooLate = true;
            return std::nullopt;
        }
        if (pastTheTime < 0 && start > reach)
            pastTheTime = 0;
        else if (pastTheTime >= 0 && ++pastTheTime >= kUncertainStarts + kReadAhead)
            break;
        if (int(packets.size()) > kMostPackets)
            return std::nullopt;
    }
    if (packets.empty()) {
        // Sent past the stream's last key frame.
        *tooLate = !fromStart;
        return std::nullopt;
    }

    Stretch stretch;
    stretch.fromFirstFrame = fromStart;
    stretch.keyFrameDecodeTime = packets.front().decodeTime;
    // Frames shown before the key frame (the open end of the group before it) are not decoded
    // from here.
    const double first = packets.front().pts;
    double end = -std::numeric_limits<double>::infinity();
    for (const Packet& p : packets) {
        if (p.pts >= first)
            stretch.starts.push_back(p.pts);
        end = std::max(end, p.end);
    }
    std::sort(stretch.starts.begin(), stretch.starts.end());
    stretch.starts.erase(std::unique(stretch.starts.begin(), stretch.starts.end()), stretch.starts.end());
    if (atEnd) {
        stretch.end = end;
    } else if (stretch.starts.size() > size_t(kUncertainStarts)) {
        // The last starts may still lack frames decoded after them.
        stretch.starts.resize(stretch.starts.size() - size_t(kUncertainStarts));
    }
    // It must hold the first start after the time.
    if (!atEnd && stretch.starts.back() <= seconds)
        return std::nullopt;
    return stretch;
}

std::optional<FrameStartReader::Stretch> DemuxedFrameStarts::State::read(double seconds)
{
    for (const KeptStretch& k : kept)
        if ((seconds >= k.from || k.stretch.fromFirstFrame) && seconds < k.until)
            return k.stretch;
    deadline = Clock::now() + kAnswerDeadline;
    if (broken || !open())
        return std::nullopt;
    ++fileReads;
    // A demuxer with an index of key frames is sent to the time itself; one that seeks near a time
    // first as far back as key frames have been seen apart, then twice as far each time.
    double lookBack = seeking == Seeking::ToKeyFrame ? 0.0 : std::max(kFirstLookBack, longestKeyGap + 0.5);
    for (;;) {
        bool tooLate = false;
        std::optional<Stretch> stretch = readFrom(lookBack, seconds, &tooLate);
        if (stretch) {
            const double until =
                stretch->end ? std::numeric_limits<double>::infinity() : stretch->starts.back();
            kept.push_front(KeptStretch{*stretch, stretch->starts.front(), until});
            if (kept.size() > kKeptStretches)
                kept.pop_back();
            return stretch;
        }
        // A file this slow to read (a slow disk, a long file without an index) would hold every
        // seek up as long, and one read wrongly (packets without times) stays so: the seeks do
        // without from now on.
        if (Clock::now() >= deadline || !tooLate) {
            broken = true;
            return std::nullopt;
        }
        if (seconds - lookBack <= streamStart)
            return std::nullopt;
        lookBack = std::min(std::max(kFirstLookBack, lookBack * 2.0), kFarthestLookBack);
        if (seconds - lookBack <= streamStart)
            lookBack = seconds - streamStart + 1.0;
    }
}

DemuxedFrameStarts::DemuxedFrameStarts(const QString& absolutePath, int streamId, double streamStart,
                                       Seeking seeking)
    : mState(std::make_unique<State>())
{
    mState->path = absolutePath;
    mState->streamId = streamId;
    mState->streamStart = streamStart;
    mState->seeking = seeking;
}

DemuxedFrameStarts::~DemuxedFrameStarts() = default;

std::optional<FrameStartReader::Stretch> DemuxedFrameStarts::stretchAround(double seconds)
{
    if (!std::isfinite(seconds))
        return std::nullopt;
    const std::lock_guard<std::mutex> lock(mState->mutex);
    return mState->read(seconds);
}

int DemuxedFrameStarts::fileReads() const
{
    const std::lock_guard<std::mutex> lock(mState->mutex);
    return mState->fileReads;
}
