#pragma once

#include <QString>
#include <QVariantMap>
#include <QVector>

#include <memory>
#include <optional>

class VideoFrameTimes;

// What a media file holds, as its container reports it (see MediaProbe). Times are seconds of the
// file's own clock.
struct MediaProbeInfo
{
    struct Stream
    {
        int index = 0;
        QString type;      // "video", "audio", "subtitle", "data", "attachment" or "unknown"
        QString codecName; // the decoder library's short name ("h264", "pcm_s16le"); "unknown" for
                           // data such as a timecode track
        QString codecTag;  // the container's four-character code ("avc1", "tmcd"), empty when the
                           // container has none or gives a number (a WAV format tag)
        quint32 codecTagValue = 0;
        double frameRate = 0.0; // average frames per second; 0 when unknown
        // The same rate as a fraction, exact (24000/1001 for 23.976 fps; for a timecode track its
        // time scale over its frame duration); 0/0 when unknown.
        qint64 frameRateNumerator = 0;
        qint64 frameRateDenominator = 0;
        int width = 0;
        int height = 0;
        double rotation = 0.0; // degrees counter-clockwise that the picture is to be turned
        int sampleRate = 0;
        int channels = 0;
        qint64 bitRate = 0; // bits per second; 0 when unknown
        std::optional<double> duration;
        std::optional<double> startTime;
        qint64 frameCount = 0; // 0 when unknown
        // Bytes of the stream's samples in the file: the sum over the container's sample index
        // (QuickTime/MP4 index every sample), or the rate times the duration for uncompressed
        // sound; 0 when unknown.
        qint64 dataSize = 0;
        // Where the stream's data stops when the file ends before the samples its index names;
        // empty for a whole file (and for files without an index).
        std::optional<double> dataEnd;
        bool attachedPicture = false; // cover art: a still picture, not a video
        // Where each frame of a video stream starts: from the container's index where it indexes
        // every frame and its presentation times can be read from it, read from the packets as
        // asked for in Matroska, WebM and transport streams; null otherwise (unevenly spaced
        // frames that an index lists in decoding order, other containers).
        std::shared_ptr<const VideoFrameTimes> frameTimes;
        QString timecode; // the stream tag "timecode" ("01:00:00:00"), empty without
        QVariantMap tags; // every stream tag, values as text
    };

    bool ok = false;
    QString error; // why the file could not be read, when ok is false

    QString formatName;     // "mov,mp4,m4a,3gp,3g2,mj2", "wav", "mp3", ...
    QString formatLongName; // for people
    std::optional<double> duration;
    // The container names no length (a Matroska or WebM file written live or to a pipe): the
    // duration is where its last packets end, on the file's own clock, as its clusters tell. A
    // player that reads such a file as it plays knows only how far it has read.
    bool durationFromData = false;
    std::optional<double> startTime;
    qint64 bitRate = 0;
    qint64 fileSize = 0;
    // Whether times and seeks in the file are exact; see MediaProbe for the rule.
    bool preciseTiming = true;
    // The earliest dataEnd of the sound and picture streams, or for a Matroska or WebM file
    // shorter than its header says, the last time all its sound and picture tracks still hold:
    // the file holds nothing to play past it, whatever its duration says. Empty for a whole file.
    std::optional<double> dataEnd;
    QVariantMap metadata; // container tags (a Broadcast WAV's "time_reference" among them)
    QVector<Stream> streams;

    bool hasAudio() const;
    // A moving picture: a video stream that is not cover art.
    bool hasVideo() const;
    // The first stream's "timecode" tag, else the container's; empty without one.
    QString timecode() const;
    // The frame rate that goes with timecode(): that of the first video stream, else of the
    // timecode stream; 0 when unknown.
    double timecodeFrameRate() const;
    // The frame duration that goes with timecode(), exact: that of the timecode track itself,
    // else of the first video stream; false when neither is known. A 23.976 fps track has a time
    // scale of 24000 and frames of 1001 units, where a 24 fps one has 1 of 24.
    bool timecodeFrameDuration(qint64* timeScale, qint64* frameDuration) const;
};
