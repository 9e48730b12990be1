#pragma once

#include "platform/MediaProbeInfo.h"

#include <atomic>
#include <memory>

// Reads what a local media file holds with libavformat: container, duration, start time, streams
// with their codecs, four-character codes, rates, sizes, bit rates and tags (the "timecode" tag of
// a QuickTime timecode track among them), and the container's metadata. The file is opened once,
// read only as far as the stream information needs, and closed again. Only regular files are
// opened (never a pipe or a device), and only through the plain file protocol, so a name can
// never select another of the library's protocols. A missing or damaged file gives ok false with
// the reason.
//
// Precise timing. Times and seeks are exact when the container stamps every frame or sample
// (QuickTime/MP4, Matroska, WAV, AIFF, FLAC, Ogg and the like). They are not exact for bare
// compressed audio streams without an index (MP3, ADTS AAC, AC-3, DTS) whose frames vary in size
// (variable bit rate, told by the sizes of the first 200 frames): there a time maps to a byte
// position only approximately. Such a stream with frames of one size (constant bit rate) is exact,
// with or without a header. In any other container a duration that the library could only
// estimate from the bit rate makes the timing imprecise.
//
// A web medium (an http or https URL) is read the same way through the library's web protocols
// alone, which can take a while: call it off the main thread. A server without byte ranges gives
// the medium only from its start, while a movie may keep its index and its timecode track's first
// frame at the end: such a medium, when it is no larger than the player holds whole, is read whole
// into a temporary file first and probed there.
//
// Safe to call on any thread; it keeps no state.
class MediaProbe
{
public:
    struct WebOptions
    {
        // The file of trusted certificate authorities for https (MpvSupport::certificateAuthorities,
        // read on the main thread); without one an https medium is not read.
        QString certificateAuthorities;
        // Set to give up at once (the medium's window closes).
        std::shared_ptr<const std::atomic<bool>> cancel;
    };

    virtual ~MediaProbe() = default;
    virtual MediaProbeInfo probe(const QString& absolutePath) const;
    // Gives up after 15 seconds, or when told to.
    virtual MediaProbeInfo probeUrl(const QString& url, const WebOptions& options) const;
};
