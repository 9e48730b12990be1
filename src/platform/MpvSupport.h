#pragma once

#include "system/ProcessHook.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <algorithm>
#include <optional>

struct mpv_handle;

// What the program's mpv handles share: their options, and reading their pictures.
namespace MpvSupport {

// A new, uninitialised handle (null when libmpv cannot start). libmpv starts only under the
// numeric locale "C", which the application object replaces by the user's: a handle is made on
// the main thread, so the locale is put back to "C" here first.
mpv_handle* create();

// Sets one option, logging a refusal (an option this libmpv does not know).
void set(mpv_handle* handle, const char* name, const char* value);

// Read nothing but the medium: no user configuration, scripts, downloader for web pages,
// playlists, files that the medium refers to, neighbouring subtitle or audio files, or saved
// positions. The medium opens paused, stays loaded at its end, seeks exactly, keeps the pitch at
// other rates, and reports the times of its own clock.
void applyCommon(mpv_handle* handle);

// What the demuxer may open besides the medium itself. A local medium opens nothing: an ffconcat
// list, a playlist or a reference named like a movie would otherwise make the engine read the
// files beside it (and hang on a FIFO among them, so that the handle could not even be destroyed).
// A web medium may open other web resources only (the segments and keys of a stream).
void setNestedOpens(mpv_handle* handle, bool remote);

// HTTPS servers are checked against the system's list of trusted certificate authorities: the
// file of that list (the first of the usual places that holds a regular file), or empty when the
// system has none, in which case no HTTPS medium may be opened.
QString certificateAuthorities();
// Tests put the file of their own authority here in place of the system's list; empty: the
// system's.
ProcessHook<QString>& certificateAuthoritiesHook();
// Sets the checking of HTTPS servers up for the next medium. False, with the reason, when an
// HTTPS URL cannot be checked because no list of authorities was found.
bool setCertificateChecks(mpv_handle* handle, const QString& url, QString* error);

// An exact seek shows the first frame that starts at or after the target less 5 ms; when that
// frame starts after the target, the frame on screen at the target is the one before it. A start
// this close after the target still counts as on it: containers with a time base of a millisecond
// (Matroska) round frame starts by up to half of one.
constexpr double kFrameStartTolerance = 0.0005;
inline bool startsAfter(double frameStart, double target)
{
    return frameStart > target + kFrameStartTolerance;
}
constexpr double kExactSeekTolerance = 0.005;
// Where an exact seek is sent to show the frame on screen at a time whose frame start is not
// known: to that frame or the one after it. A little later than the time, so that a frame less
// than 5 ms before it (variable frame rates) is skipped, and one that starts up to 0.1 ms earlier
// (the rounding of times) is not.
inline double exactSeekTarget(double time)
{
    return time + kExactSeekTolerance - 0.0001;
}
// Where an exact seek is sent to show the frame that starts at that time: just less than 5 ms
// later, by no more than half the way back to the frame before it, so that the engine skips that
// frame however close it is (frames a few microseconds apart), and still takes this one where its
// start was rounded.
inline double exactSeekTarget(double frameStart, std::optional<double> previousStart)
{
    double margin = 0.0001;
    if (previousStart && *previousStart < frameStart)
        margin = std::min(margin, (frameStart - *previousStart) / 2.0);
    return frameStart + kExactSeekTolerance - margin;
}
// How far before where an exact seek is sent the demuxer of a transport stream is sent. It goes to
// a packet stamped near the time it is given and decodes from the next key frame on, which may
// lie after the frame: where the key frame the frame is decoded from is known, just before it
// (less decoding than a fixed margin where key frames are close, a right frame where they are
// far apart); else a margin that covers key frames up to two seconds apart.
constexpr double kTransportStreamSeekMargin = 2.0;
inline double transportStreamSeekMargin(double aim, std::optional<double> keyFrameDecodeTime)
{
    if (!keyFrameDecodeTime)
        return kTransportStreamSeekMargin;
    return std::max(0.0, aim - *keyFrameDecodeTime) + 0.1;
}
// Sets the margin on a handle; false when the engine refuses it.
bool setDemuxerSeekMargin(mpv_handle* handle, double seconds);

// The text of a seek target: to the nanosecond, since frames may be a microsecond apart.
QByteArray seekText(double seconds);

// The frame on screen now at the video's own size ("screenshot-raw"); a null image with *error
// set when there is none.
QImage screenshot(mpv_handle* handle, QString* error = nullptr);

} // namespace MpvSupport
