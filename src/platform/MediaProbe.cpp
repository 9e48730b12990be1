#include "platform/MediaProbe.h"

#include "core/NetworkUtilities.h"
#include "platform/DemuxedFrameStarts.h"
#include "platform/MatroskaExtent.h"
#include "platform/MediumInput.h"
#include "platform/MpvPlayer.h"
#include "platform/VideoFrameTimes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>
#include <QUrl>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/display.h>
#include <libavutil/error.h>
}

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// How many packets of a bare audio stream are looked at to tell constant from variable bit rate.
constexpr int kBitRatePackets = 200;

QString errorText(int code)
{
    char buffer[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buffer, sizeof buffer);
    return QString::fromUtf8(buffer);
}

QVariantMap dictionary(const AVDictionary* dict)
{
    QVariantMap map;
    const AVDictionaryEntry* entry = nullptr;
    while ((entry = av_dict_get(dict, "", entry, AV_DICT_IGNORE_SUFFIX)))
        map.insert(QString::fromUtf8(entry->key), QString::fromUtf8(entry->value));
    return map;
}

std::optional<double> seconds(int64_t value, AVRational base)
{
    if (value == AV_NOPTS_VALUE || base.den == 0)
        return std::nullopt;
    return double(value) * av_q2d(base);
}

QString typeName(AVMediaType type)
{
    switch (type) {
    case AVMEDIA_TYPE_VIDEO:
        return QStringLiteral("video");
    case AVMEDIA_TYPE_AUDIO:
        return QStringLiteral("audio");
    case AVMEDIA_TYPE_SUBTITLE:
        return QStringLiteral("subtitle");
    case AVMEDIA_TYPE_DATA:
        return QStringLiteral("data");
    case AVMEDIA_TYPE_ATTACHMENT:
        return QStringLiteral("attachment");
    default:
        return QStringLiteral("unknown");
    }
}

// The four characters of a codec tag, or empty when they are not all printable (a WAV format tag
// such as 1 for PCM is a number, not a code).
QString fourCC(quint32 tag)
{
    if (tag == 0)
        return {};
    QString text;
    for (int i = 0; i < 4; ++i) {
        const char c = char((tag >> (8 * i)) & 0xff);
        if (c < 0x20 || c > 0x7e)
            return {};
        text.append(QLatin1Char(c));
    }
    return text;
}

struct InputCloser
{
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};

// Every other file that a web medium names (the segments of an HLS playlist, the parts of a
// reference) is refused, as a file's are (MediumInput).
int refuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**)
{
    return AVERROR(EPERM);
}

// However the file is made, the probe gives up after this long: it runs on the main thread.
constexpr std::chrono::seconds kProbeDeadline{10};

int pastDeadline(void* opaque)
{
    return std::chrono::steady_clock::now() >= *static_cast<std::chrono::steady_clock::time_point*>(opaque)
               ? 1
               : 0;
}

// However the server answers, a web medium's probe gives up after this long, or when it is told to.
constexpr std::chrono::seconds kWebProbeDeadline{15};

struct WebInterrupt
{
    std::chrono::steady_clock::time_point deadline;
    std::shared_ptr<const std::atomic<bool>> cancel;
};

int webInterrupted(void* opaque)
{
    const auto* state = static_cast<const WebInterrupt*>(opaque);
    return (state->cancel && state->cancel->load()) || std::chrono::steady_clock::now() >= state->deadline
               ? 1
               : 0;
}

struct WebCloser
{
    void operator()(AVIOContext* context) const { avio_closep(&context); }
};

// Bare audio streams: no container timestamps, seeking by byte position.
bool isBareAudioFormat(const char* name)
{
    static const QSet<QByteArray> bare = {"mp3", "aac", "ac3", "eac3", "dts", "mp2", "mpegaudio", "truehd"};
    return name && bare.contains(QByteArray(name));
}

// Whether the first packets of the stream vary in size beyond the padding byte of MPEG audio.
bool hasVariableFrameSizes(AVFormatContext* context, int streamIndex)
{
    AVPacket* packet = av_packet_alloc();
    if (!packet)
        return false;
    int smallest = -1, largest = -1, counted = 0;
    while (counted < kBitRatePackets && av_read_frame(context, packet) >= 0) {
        if (packet->stream_index == streamIndex && packet->size > 0) {
            smallest = smallest < 0 ? packet->size : std::min(smallest, packet->size);
            largest = std::max(largest, packet->size);
            ++counted;
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    // A constant-rate MP3 alternates between n and n + 1 bytes; the first frame may hold a tag.
    return counted > 2 && largest - smallest > std::max(2, largest / 50);
}

// The frame starts of a video stream from an index of its every frame. The index holds decoding
// times: where frames are evenly spaced they are the presentation times shifted by a constant, so
// the grid starts at the stream's first picture; otherwise they are the presentation times only
// when no frame is decoded out of order.
std::shared_ptr<const VideoFrameTimes> frameTimes(AVStream* stream)
{
    const AVCodecParameters* codec = stream->codecpar;
    const int entries = avformat_index_get_entries_count(stream);
    if (codec->codec_type != AVMEDIA_TYPE_VIDEO || (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) ||
        stream->nb_frames <= 1 || entries != stream->nb_frames || stream->time_base.num <= 0 ||
        stream->time_base.den <= 0 || stream->start_time == AV_NOPTS_VALUE)
        return nullptr;
    std::vector<int64_t> stamps;
    stamps.reserve(size_t(entries));
    for (int e = 0; e < entries; ++e) {
        const AVIndexEntry* entry = avformat_index_get_entry(stream, e);
        if (!entry)
            return nullptr;
        // Frames an edit list cuts away are decoded but never shown.
        if (entry->flags & AVINDEX_DISCARD_FRAME)
            continue;
        if (!stamps.empty() && entry->timestamp <= stamps.back())
            return nullptr;
        stamps.push_back(entry->timestamp);
    }
    if (stamps.size() < 2)
        return nullptr;
    const double base = av_q2d(stream->time_base);
    const double first = double(stream->start_time) * base;
    const int64_t step = stamps[1] - stamps[0];
    bool even = true;
    for (size_t i = 2; i < stamps.size() && even; ++i)
        even = stamps[i] - stamps[i - 1] == step;
    if (even)
        return std::make_shared<const VideoFrameTimes>(
            VideoFrameTimes::evenlySpaced(first, double(step) * base, qint64(stamps.size())));
    if (codec->video_delay != 0 || std::abs(double(stamps.front()) * base - first) > 0.001)
        return nullptr;
    int64_t last = stamps.back() - stamps[stamps.size() - 2];
    if (stream->duration != AV_NOPTS_VALUE && stamps.front() + stream->duration > stamps.back())
        last = stamps.front() + stream->duration - stamps.back();
    std::vector<double> starts;
    starts.reserve(stamps.size());
    for (const int64_t stamp : stamps)
        starts.push_back(double(stamp) * base);
    auto times =
        std::make_shared<VideoFrameTimes>(VideoFrameTimes::listed(std::move(starts), double(last) * base));
    if (times->frameCount() == 0)
        return nullptr;
    return times;
}

// Where the container indexes only its key frames (Matroska, WebM) or nothing at all (transport
// streams), its packets tell the frame starts near a time when they are read there.
std::shared_ptr<const VideoFrameTimes> framesReadAsNeeded(const QString& path, const AVInputFormat* format,
                                                          const AVStream* stream)
{
    if (stream->codecpar->codec_type != AVMEDIA_TYPE_VIDEO ||
        (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) || stream->time_base.num <= 0 ||
        stream->time_base.den <= 0 || stream->start_time == AV_NOPTS_VALUE)
        return nullptr;
    const QByteArray name(format->name);
    DemuxedFrameStarts::Seeking seeking;
    if (name.contains("matroska"))
        seeking = DemuxedFrameStarts::Seeking::ToKeyFrame;
    else if (name == "mpegts")
        seeking = DemuxedFrameStarts::Seeking::NearTime;
    else
        return nullptr;
    const double start = double(stream->start_time) * av_q2d(stream->time_base);
    return std::make_shared<const VideoFrameTimes>(VideoFrameTimes::readAsNeeded(
        std::make_shared<DemuxedFrameStarts>(path, stream->id, start, seeking)));
}

// The bytes of a web medium from a position on, through byte ranges.
MatroskaExtent::Reader webReader(AVIOContext* web)
{
    return [web](qint64 position, qint64 length) {
        QByteArray bytes;
        if (length <= 0 || avio_seek(web, position, SEEK_SET) < 0)
            return bytes;
        bytes.resize(int(length));
        qint64 got = 0;
        while (got < length) {
            const int n = avio_read(web, reinterpret_cast<unsigned char*>(bytes.data()) + got,
                                    int(std::min<qint64>(length - got, 1 << 20)));
            if (n <= 0)
                break;
            got += n;
        }
        bytes.truncate(int(got));
        return bytes;
    };
}

// Reads what an opened medium holds into info. read: its bytes anywhere, for the clusters of a
// Matroska file (none where it cannot be read from any point); name: the medium in messages;
// localPath: the file where frame starts that no index holds are read later as they are asked
// for (none for a web medium, or a copy that does not stay).
void describe(AVFormatContext* context, const MatroskaExtent::Reader& read, const QString& name,
              const QString& localPath, MediaProbeInfo& info)
{
    int rc = avformat_find_stream_info(context, nullptr);
    if (rc < 0) {
        info.error = QStringLiteral("'%1' holds no readable media streams: %2").arg(name, errorText(rc));
        return;
    }
    if (context->nb_streams == 0) {
        info.error = QStringLiteral("'%1' holds no media streams").arg(name);
        return;
    }

    const AVInputFormat* format = context->iformat;
    info.formatName = QString::fromUtf8(format->name);
    info.formatLongName = format->long_name ? QString::fromUtf8(format->long_name) : info.formatName;
    info.duration = seconds(context->duration, AVRational{1, AV_TIME_BASE});
    info.startTime = seconds(context->start_time, AVRational{1, AV_TIME_BASE});
    info.bitRate = context->bit_rate;
    info.metadata = dictionary(context->metadata);

    for (unsigned i = 0; i < context->nb_streams; ++i) {
        AVStream* stream = context->streams[i];
        const AVCodecParameters* codec = stream->codecpar;
        MediaProbeInfo::Stream s;
        s.index = int(i);
        s.type = typeName(codec->codec_type);
        s.codecName = QString::fromUtf8(avcodec_get_name(codec->codec_id));
        s.codecTagValue = codec->codec_tag;
        s.codecTag = fourCC(codec->codec_tag);
        AVRational rate = stream->avg_frame_rate;
        if (rate.num <= 0 || rate.den <= 0)
            rate = stream->r_frame_rate;
        if (rate.num > 0 && rate.den > 0) {
            s.frameRate = av_q2d(rate);
            s.frameRateNumerator = rate.num;
            s.frameRateDenominator = rate.den;
        }
        s.width = codec->width;
        s.height = codec->height;
        s.sampleRate = codec->sample_rate;
        s.channels = codec->ch_layout.nb_channels;
        s.bitRate = codec->bit_rate;
        s.duration = seconds(stream->duration, stream->time_base);
        s.startTime = seconds(stream->start_time, stream->time_base);
        s.frameCount = stream->nb_frames;
        s.attachedPicture = (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0;
        size_t matrixSize = 0;
        const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &matrixSize);
        if (matrix && matrixSize >= 9 * sizeof(int32_t)) {
            const double degrees = av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
            if (std::isfinite(degrees))
                s.rotation = degrees;
        }
        const int entries = avformat_index_get_entries_count(stream);
        for (int e = 0; e < entries; ++e) {
            const AVIndexEntry* entry = avformat_index_get_entry(stream, e);
            if (!entry)
                continue;
            s.dataSize += entry->size;
            // A file cut short whose index survived (a copy or a recording that stopped) names
            // samples past its end: the first of them is where the stream's data ends.
            if (!s.dataEnd && info.fileSize > 0 && entry->pos >= 0 &&
                entry->pos + entry->size > info.fileSize)
                s.dataEnd = seconds(entry->timestamp, stream->time_base);
        }
        const bool uncompressed = avcodec_descriptor_get(codec->codec_id) &&
                                  codec->codec_type == AVMEDIA_TYPE_AUDIO &&
                                  QByteArray(avcodec_get_name(codec->codec_id)).startsWith("pcm_");
        if (s.dataSize == 0 && uncompressed && s.bitRate > 0) {
            const std::optional<double> length = s.duration ? s.duration : info.duration;
            if (length)
                s.dataSize = qint64(std::llround(*length * double(s.bitRate) / 8.0));
        }
        s.frameTimes = frameTimes(stream);
        if (!s.frameTimes && !localPath.isEmpty())
            s.frameTimes = framesReadAsNeeded(localPath, format, stream);
        s.tags = dictionary(stream->metadata);
        s.timecode = s.tags.value(QStringLiteral("timecode")).toString();
        info.streams.append(s);
    }

    const bool matroska = QByteArray(format->name).contains("matroska");
    // A Matroska file written live or to a pipe names no length, and the library then knows none
    // (or guesses one from the bit rate); its blocks are stamped all the same, and the last ones
    // tell where it ends.
    if (matroska && (!info.duration || context->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE)) {
        if (const std::optional<double> end = MatroskaExtent::lastBlockEnd(read, info.fileSize)) {
            info.duration = end;
            info.durationFromData = true;
        }
    }
    if (isBareAudioFormat(format->name)) {
        // Here a duration from the bit rate is exact when the rate is constant.
        const int audio = av_find_best_stream(context, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        info.preciseTiming = !(audio >= 0 && hasVariableFrameSizes(context, audio));
    } else if (context->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE && !info.durationFromData) {
        info.preciseTiming = false;
    }
    for (const MediaProbeInfo::Stream& s : info.streams)
        if (s.dataEnd && (s.type == QLatin1String("video") || s.type == QLatin1String("audio")) &&
            (!info.dataEnd || *s.dataEnd < *info.dataEnd))
            info.dataEnd = s.dataEnd;
    // Matroska mostly keeps its index at the end, where a cut takes it away: the library then
    // knows of no samples past the cut and takes the stated length for the truth. Where the index
    // comes first it names clusters, not samples, and the last cluster may be cut part-way: the
    // blocks that survived tell the end in both cases.
    if (matroska) {
        if (const std::optional<double> end = MatroskaExtent::dataEnd(read, info.fileSize))
            info.dataEnd = end;
    }
    info.ok = true;
}

// A local file; framesReadLater: whether frame starts that no index holds may be read from it
// as they are asked for (not from a copy that goes away).
MediaProbeInfo probeFile(const QString& absolutePath, bool framesReadLater)
{
    MediaProbeInfo info;
    QString refusal;
    if (!MpvPlayer::checkLocalFile(absolutePath, &refusal)) {
        info.error = refusal;
        return info;
    }
    const QString path = QFileInfo(absolutePath).absoluteFilePath();
    info.fileSize = QFileInfo(path).size();

    MediumInput input;
    QString why;
    if (!input.open(path, &why)) {
        info.error = QStringLiteral("'%1' could not be read as media: %2").arg(absolutePath, why);
        return info;
    }
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::now() + kProbeDeadline;
    AVFormatContext* raw = input.openFormat(path, AVIOInterruptCB{&pastDeadline, &deadline}, &why);
    if (!raw) {
        info.error = QStringLiteral("'%1' could not be read as media: %2").arg(absolutePath, why);
        return info;
    }
    std::unique_ptr<AVFormatContext, InputCloser> context(raw);
    describe(context.get(), MatroskaExtent::descriptorReader(input.descriptor()), absolutePath,
             framesReadLater ? path : QString(), info);
    return info;
}

} // namespace

MediaProbeInfo MediaProbe::probe(const QString& absolutePath) const
{
    return probeFile(absolutePath, true);
}

MediaProbeInfo MediaProbe::probeUrl(const QString& url, const WebOptions& options) const
{
    MediaProbeInfo info;
    QString refusal;
    if (!MpvPlayer::checkUrl(url, &refusal)) {
        info.error = refusal;
        return info;
    }
    const QString name = NetworkUtilities::withoutUrlSecrets(url);
    const QUrl parsed(url);
    const bool https = parsed.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    if (https && options.certificateAuthorities.isEmpty()) {
        info.error = QStringLiteral("'%1' could not be read: no trusted certificate authorities").arg(name);
        return info;
    }
    WebInterrupt interrupt{std::chrono::steady_clock::now() + kWebProbeDeadline, options.cancel};
    const AVIOInterruptCB callback{&webInterrupted, &interrupt};
    // Only the web protocols, and with https the server's certificate checked as the player
    // checks it; a redirection elsewhere is held to the same.
    AVDictionary* io = nullptr;
    av_dict_set(&io, "protocol_whitelist", "http,https,tls,tcp", 0);
    if (https) {
        av_dict_set(&io, "tls_verify", "1", 0);
        av_dict_set(&io, "ca_file", QFile::encodeName(options.certificateAuthorities).constData(), 0);
    }
    const QByteArray address = parsed.toString(QUrl::FullyEncoded).toUtf8();
    AVIOContext* opened = nullptr;
    int rc = avio_open2(&opened, address.constData(), AVIO_FLAG_READ, &callback, &io);
    av_dict_free(&io);
    if (rc < 0) {
        info.error = QStringLiteral("'%1' could not be read: %2").arg(name, errorText(rc));
        return info;
    }
    std::unique_ptr<AVIOContext, WebCloser> web(opened);
    const int64_t size = avio_size(web.get());
    info.fileSize = size > 0 ? qint64(size) : 0;

    // A server without byte ranges gives the medium only from its start on, and a movie keeps
    // its index, and a timecode track its first frame number, wherever its writer put them: the
    // medium is read whole into a temporary file (as the player holds it whole) and probed there.
    // One of unknown length is a live stream, whose packets come as they are sent and which has
    // no timecode track to find; one too large to hold the player refuses: neither is read.
    if (!(web->seekable & AVIO_SEEKABLE_NORMAL)) {
        if (info.fileSize <= 0 || info.fileSize > MpvPlayer::kLargestHeldStream) {
            info.error =
                QStringLiteral("'%1' is not read: its server gives it only from its start on").arg(name);
            return info;
        }
        static const QRegularExpression plainSuffix(QStringLiteral("^[A-Za-z0-9]{1,8}$"));
        const QString suffix = QFileInfo(parsed.path()).suffix();
        QTemporaryFile copy(QDir::temp().filePath(
            QStringLiteral("verbexa-probe-XXXXXX") +
            (plainSuffix.match(suffix).hasMatch() ? QLatin1Char('.') + suffix : QString())));
        if (!copy.open()) {
            info.error = QStringLiteral("'%1' could not be read: no temporary file").arg(name);
            return info;
        }
        std::vector<unsigned char> chunk(1 << 20);
        qint64 copied = 0;
        for (;;) {
            const int got = avio_read(web.get(), chunk.data(), int(chunk.size()));
            if (got <= 0)
                break;
            if (copy.write(reinterpret_cast<const char*>(chunk.data()), got) != got) {
                info.error = QStringLiteral("'%1' could not be read: the temporary file could not be written")
                                 .arg(name);
                return info;
            }
            copied += got;
        }
        if (copied != info.fileSize || !copy.flush()) {
            info.error = QStringLiteral("'%1' could not be read whole").arg(name);
            return info;
        }
        web.reset();
        info = probeFile(copy.fileName(), false);
        if (!info.ok)
            info.error = QStringLiteral("'%1' could not be read as media").arg(name);
        return info;
    }

    AVFormatContext* raw = avformat_alloc_context();
    if (!raw) {
        info.error = QStringLiteral("'%1' could not be read as media: out of memory").arg(name);
        return info;
    }
    raw->pb = web.get();
    raw->flags |= AVFMT_FLAG_CUSTOM_IO;
    // The parts that a playlist names are not read.
    raw->io_open = &refuseNestedOpen;
    raw->interrupt_callback = callback;
    AVDictionary* format = nullptr;
    av_dict_set(&format, "protocol_whitelist", "none", 0);
    rc = avformat_open_input(&raw, address.constData(), nullptr, &format);
    av_dict_free(&format);
    if (rc < 0) {
        info.error = QStringLiteral("'%1' could not be read as media: %2").arg(name, errorText(rc));
        return info;
    }
    std::unique_ptr<AVFormatContext, InputCloser> context(raw);
    describe(context.get(), webReader(web.get()), name, QString(), info);
    return info;
}
