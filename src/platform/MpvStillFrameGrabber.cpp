/*
 * Takes still pictures from a private, paused mpv handle. frameAt opens the medium on first use,
 * sends an exact seek, steps back a frame if the engine landed too late, and reads the picture
 * with a screenshot. Each command that changes the position is followed by waitFor, which empties
 * the handle's event queue, so commands and waits must stay paired and in order. The handle, start
 * and duration that open leaves behind serve the later requests.
 */
#include "platform/MpvStillFrameGrabber.h"

#include "platform/MpvPlayer.h"
#include "platform/MpvSupport.h"
#include "platform/VideoFrameTimes.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QUrl>

#include <mpv/client.h>

#include <cmath>

namespace {

// The result is always false, so a bool function can store the reason and leave in one statement.
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// Gives nothing when mpv refuses the property, as it does for a duration it does not know.
std::optional<double> readDouble(mpv_handle* handle, const char* name)
{
    double value = 0;
    if (mpv_get_property(handle, name, MPV_FORMAT_DOUBLE, &value) < 0)
        return std::nullopt;
    return value;
}

} // namespace

MpvStillFrameGrabber::MpvStillFrameGrabber(const QString& source, bool isUrl, int timeoutMs)
    : mSource(source), mIsUrl(isUrl), mTimeoutMs(timeoutMs)
{
}

MpvStillFrameGrabber::~MpvStillFrameGrabber()
{
    if (mHandle)
        mpv_terminate_destroy(mHandle);
}

// Events other than the awaited one are taken off the queue and dropped, so a caller cannot wait
// for them afterwards.
bool MpvStillFrameGrabber::waitFor(int eventId, int timeoutMs, QString* error)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // Recomputed on each round, so unrelated events do not stretch the total wait. With 2500
        // ms left mpv waits at most 2.5 s.
        const qint64 left = deadline.remainingTime();
        if (left == 0)
            return fail(error, QStringLiteral("The media engine did not answer in time."));
        mpv_event* event = mpv_wait_event(mHandle, double(left) / 1000.0);
        if (event->event_id == eventId)
            return true;
        if (event->event_id == MPV_EVENT_SHUTDOWN)
            return fail(error, QStringLiteral("The media engine stopped."));
        // Only an end with an error fails the wait: loading again with "replace" in open also ends
        // the previous file, without an error.
        if (event->event_id == MPV_EVENT_END_FILE) {
            const auto* end = static_cast<const mpv_event_end_file*>(event->data);
            if (end && end->reason == MPV_END_FILE_REASON_ERROR)
                return fail(error, QString::fromUtf8(mpv_error_string(end->error)));
        }
    }
}

bool MpvStillFrameGrabber::open(QString* error)
{
    if (mOpen)
        return true;
    // A failed opening is final for this object: later requests get the stored reason at once
    // instead of waiting again.
    if (mBroken)
        return fail(error, mOpenError);
    auto broken = [this, error](const QString& text) {
        mBroken = true;
        mOpenError = text;
        return fail(error, text);
    };

    QByteArray target;
    QString refusal;
    if (mIsUrl) {
        if (!MpvPlayer::checkUrl(mSource, &refusal))
            return broken(refusal);
        target = QUrl(mSource).toString(QUrl::FullyEncoded).toUtf8();
    } else {
        if (!MpvPlayer::checkLocalFile(mSource, &refusal))
            return broken(refusal);
        target = QFileInfo(mSource).absoluteFilePath().toUtf8();
    }

    mHandle = MpvSupport::create();
    if (!mHandle)
        return broken(QStringLiteral("The media engine could not be started."));
    MpvSupport::applyCommon(mHandle);
    MpvSupport::set(mHandle, "vo", "null");
    MpvSupport::set(mHandle, "ao", "null");
    MpvSupport::set(mHandle, "aid", "no");
    MpvSupport::set(mHandle, "sid", "no");
    MpvSupport::set(mHandle, "hwdec", "no");
    // Must follow applyCommon, which sets the rule for local media.
    MpvSupport::setNestedOpens(mHandle, mIsUrl);
    if (mIsUrl && !MpvSupport::setCertificateChecks(mHandle, mSource, &refusal)) {
        mpv_terminate_destroy(mHandle);
        mHandle = nullptr;
        return broken(refusal);
    }
    mTransportStream = MpvPlayer::looksLikeTransportStream(mSource, mIsUrl);
    if (mpv_initialize(mHandle) < 0) {
        mpv_terminate_destroy(mHandle);
        mHandle = nullptr;
        return broken(QStringLiteral("The media engine could not be started."));
    }
    const char* args[] = {"loadfile", target.constData(), "replace", nullptr};
    const int rc = mpv_command(mHandle, args);
    if (rc < 0)
        return broken(QString::fromUtf8(mpv_error_string(rc)));
    QString why;
    if (!waitFor(MPV_EVENT_FILE_LOADED, mTimeoutMs, &why))
        return broken(why);
    // A server without byte ranges gives the medium only from its start on: it is opened again
    // held whole, as the player holds it (see MpvPlayer::holdUnseekableStream).
    int seekable = 1;
    // Stays 0 if the size cannot be read, and the medium is then used as first opened.
    int64_t size = 0;
    if (mIsUrl && mpv_get_property(mHandle, "seekable", MPV_FORMAT_FLAG, &seekable) >= 0 && !seekable &&
        mpv_get_property(mHandle, "file-size", MPV_FORMAT_INT64, &size) >= 0 && size > 0) {
        if (size > MpvPlayer::kLargestHeldStream)
            return broken(MpvPlayer::unseekableStreamRefusal(size));
        const QByteArray options = MpvPlayer::heldStreamOptions(size);
        const char* again[] = {"loadfile", target.constData(), "replace", options.constData(), nullptr};
        // An empty reason means the command itself was refused, since waitFor sets one whenever it
        // fails.
        if (mpv_command(mHandle, again) < 0 || !waitFor(MPV_EVENT_FILE_LOADED, mTimeoutMs, &why))
            return broken(why.isEmpty() ? QStringLiteral("The medium could not be opened.") : why);
    }
    // Takes the restart that follows loading off the queue, so that the wait after a seek in
    // frameAt does not end on it.
    if (!waitFor(MPV_EVENT_PLAYBACK_RESTART, mTimeoutMs, &why))
        return broken(why);
    mStart = readDouble(mHandle, "time-pos");
    mDuration = readDouble(mHandle, "duration");
    mPicture = readDouble(mHandle, "current-tracks/video/id").has_value();
    mOpen = true;
    return true;
}

QImage MpvStillFrameGrabber::frameAt(double seconds, QString* error)
{
    // Cleared first, so a failed request leaves no time from an earlier one.
    mLastFrameTime.reset();
    if (!std::isfinite(seconds)) {
        fail(error, QStringLiteral("No time given."));
        return {};
    }
    if (!open(error))
        return {};
    // Outside the medium there is no frame (mpv would clamp to the first or last one).
    const double start = mStart.value_or(0.0);
    // One millisecond of slack at both ends: with start 10 and duration 5, 15.0005 passes and
    // 15.002 is refused. Without a known duration only the start is checked.
    if (seconds < start - 0.001 || (mDuration && seconds > start + *mDuration + 0.001)) {
        fail(error, QStringLiteral("The time lies outside the medium."));
        return {};
    }
    const double target = seconds;
    // As the player's own exact seek: straight to the frame where its start is known, else to it
    // or the one after it.
    const std::optional<VideoFrameTimes::Frame> frame =
        mFrameTimes && mPicture ? mFrameTimes->frameAt(target) : std::nullopt;
    // Without a picture the time is used unchanged. For a frame known to start at 2.0 after one at
    // 1.96, the aim is 2.0049.
    double aim = target;
    if (frame)
        aim = MpvSupport::exactSeekTarget(frame->start, frame->previousStart);
    else if (mPicture)
        aim = MpvSupport::exactSeekTarget(target);
    // Has to be set before the seek it applies to. An aim of 2.0049 with a key frame at 1.0 gives
    // a margin of 1.1049 s.
    if (mTransportStream)
        MpvSupport::setDemuxerSeekMargin(
            mHandle, MpvSupport::transportStreamSeekMargin(aim, frame ? frame->keyFrameDecodeTime
                                                                      : std::optional<double>()));
    const QByteArray text = MpvSupport::seekText(aim);
    const char* seek[] = {"seek", text.constData(), "absolute+exact", nullptr};
    const int rc = mpv_command(mHandle, seek);
    if (rc < 0) {
        fail(error, QString::fromUtf8(mpv_error_string(rc)));
        return {};
    }
    if (!waitFor(MPV_EVENT_PLAYBACK_RESTART, mTimeoutMs, error))
        return {};
    // The same frame as the player's own exact seek shows: the one on screen at the time, which
    // is the one before the engine's when that starts after it.
    const std::optional<double> landed = readDouble(mHandle, "time-pos");
    // With frames at 2.00 and 2.04 and a target of 2.01, the aim is 2.0149 and the engine lands on
    // 2.04, so one step back gives 2.00.
    if (landed && MpvSupport::startsAfter(*landed, target) && mPicture) {
        const char* back[] = {"frame-back-step", nullptr};
        if (mpv_command(mHandle, back) < 0 || !waitFor(MPV_EVENT_PLAYBACK_RESTART, mTimeoutMs, error))
            return {};
    }

    QImage image = MpvSupport::screenshot(mHandle, error);
    if (image.isNull())
        return {};
    // Read after any step back, so it is the time of the picture returned, not the time asked for.
    mLastFrameTime = readDouble(mHandle, "time-pos");
    return image;
}
