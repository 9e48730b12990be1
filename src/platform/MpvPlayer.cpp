#include "platform/MpvPlayer.h"

#include "core/Logger.h"
#include "core/NetworkUtilities.h"
#include "platform/MpvSupport.h"
#include "platform/VideoFrameTimes.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QUrl>

#include <mpv/client.h>

#include <cmath>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

// Reply ids of the observed properties; command replies use ids from kFirstCommandReply on.
enum ObservedProperty : quint64 {
    ObserveTimePos = 1,
    ObservePause,
    ObserveSpeed,
    ObserveDuration,
    ObserveEofReached,
    ObserveVolume,
    ObserveMute,
    ObserveTrackList,
    ObserveDisplayWidth,
    ObserveDisplayHeight,
};
constexpr quint64 kFirstCommandReply = 1000;

const QString kCategory = QStringLiteral("media");

QString nodeString(const mpv_node& node)
{
    return node.format == MPV_FORMAT_STRING ? QString::fromUtf8(node.u.string) : QString();
}

double nodeDouble(const mpv_node& node)
{
    if (node.format == MPV_FORMAT_DOUBLE)
        return node.u.double_;
    if (node.format == MPV_FORMAT_INT64)
        return double(node.u.int64);
    return 0.0;
}

qint64 nodeInt(const mpv_node& node)
{
    if (node.format == MPV_FORMAT_INT64)
        return node.u.int64;
    if (node.format == MPV_FORMAT_DOUBLE)
        return qint64(node.u.double_);
    return 0;
}

bool nodeFlag(const mpv_node& node)
{
    return node.format == MPV_FORMAT_FLAG && node.u.flag != 0;
}

MediaPlayer::EndReason endReason(int reason)
{
    switch (reason) {
    case MPV_END_FILE_REASON_EOF:
        return MediaPlayer::EndReason::Eof;
    case MPV_END_FILE_REASON_STOP:
        return MediaPlayer::EndReason::Stop;
    case MPV_END_FILE_REASON_QUIT:
        return MediaPlayer::EndReason::Quit;
    case MPV_END_FILE_REASON_ERROR:
        return MediaPlayer::EndReason::Error;
    case MPV_END_FILE_REASON_REDIRECT:
        return MediaPlayer::EndReason::Redirect;
    default:
        return MediaPlayer::EndReason::Unknown;
    }
}

} // namespace

MpvPlayer::MpvPlayer(QObject* parent) : MpvPlayer(Options(), parent) {}

MpvPlayer::MpvPlayer(const Options& options, QObject* parent) : MediaPlayer(parent), mOptions(options)
{
    mSeekWatchdog.setSingleShot(true);
    mSeekWatchdog.setInterval(15000);
    connect(&mSeekWatchdog, &QTimer::timeout, this, [this] {
        if (mSeekPhase == SeekPhase::None)
            return;
        Logger::warning(kCategory, QStringLiteral("a seek did not complete in time; given up"));
        finishSeek(false);
    });
    mStepPoll.setInterval(5);
    connect(&mStepPoll, &QTimer::timeout, this, [this] {
        if (mSeekPhase != SeekPhase::AwaitingPause)
            mStepPoll.stop();
        else if (isPaused())
            finishSeek(true);
    });
    create();
}

MpvPlayer::~MpvPlayer()
{
    if (!mHandle)
        return;
    // No wake-up may start once this returns (mpv calls it under the same lock), and Qt drops the
    // queued drain calls of a destroyed receiver.
    mpv_set_wakeup_callback(mHandle, nullptr, nullptr);
    resetSeek();
    Q_EMIT handleAboutToBeDestroyed();
    mpv_terminate_destroy(mHandle);
    mHandle = nullptr;
}

void MpvPlayer::create()
{
    mpv_handle* handle = MpvSupport::create();
    if (!handle) {
        Logger::error(kCategory, QStringLiteral("mpv_create failed (is LC_NUMERIC \"C\"?)"));
        return;
    }
    MpvSupport::applyCommon(handle);
    MpvSupport::set(handle, "hwdec", mOptions.hwdec.toUtf8().constData());
    MpvSupport::set(handle, "volume-max", "100");
    MpvSupport::set(handle, "vo", mOptions.video == Options::Video::Render ? "libmpv" : "null");
    if (!mOptions.audioOutputFile.isEmpty()) {
        MpvSupport::set(handle, "ao", "pcm");
        MpvSupport::set(handle, "ao-pcm-file", mOptions.audioOutputFile.toUtf8().constData());
    } else if (!mOptions.audioOutput) {
        MpvSupport::set(handle, "ao", "null");
    } else {
        if (!mOptions.audioDevice.isEmpty())
            MpvSupport::set(handle, "audio-device", mOptions.audioDevice.toUtf8().constData());
        // Without a sound device (a headless session, a machine without one) the engine would drop
        // the sound and, with nothing left to play, refuse every seek of an audio-only medium: it
        // plays on the system clock instead, and soundOutputMissing() says so.
        MpvSupport::set(handle, "audio-fallback-to-null", "yes");
    }
    if (!mOptions.audio)
        MpvSupport::set(handle, "aid", "no");

    const int rc = mpv_initialize(handle);
    if (rc < 0) {
        Logger::error(kCategory,
                      QStringLiteral("mpv_initialize failed: ") + QString::fromUtf8(mpv_error_string(rc)));
        mpv_terminate_destroy(handle);
        return;
    }
    mHandle = handle;
    mpv_request_log_messages(mHandle, "warn");
    mpv_observe_property(mHandle, ObserveTimePos, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_observe_property(mHandle, ObservePause, "pause", MPV_FORMAT_FLAG);
    mpv_observe_property(mHandle, ObserveSpeed, "speed", MPV_FORMAT_DOUBLE);
    mpv_observe_property(mHandle, ObserveDuration, "duration", MPV_FORMAT_DOUBLE);
    mpv_observe_property(mHandle, ObserveEofReached, "eof-reached", MPV_FORMAT_FLAG);
    mpv_observe_property(mHandle, ObserveVolume, "volume", MPV_FORMAT_DOUBLE);
    mpv_observe_property(mHandle, ObserveMute, "mute", MPV_FORMAT_FLAG);
    mpv_observe_property(mHandle, ObserveTrackList, "track-list", MPV_FORMAT_NONE);
    mpv_observe_property(mHandle, ObserveDisplayWidth, "dwidth", MPV_FORMAT_INT64);
    mpv_observe_property(mHandle, ObserveDisplayHeight, "dheight", MPV_FORMAT_INT64);
    mNextReplyId = kFirstCommandReply;

    mpv_set_wakeup_callback(
        mHandle,
        [](void* context) {
            // On one of mpv's threads: only hand over to the main thread, once per drain.
            auto* self = static_cast<MpvPlayer*>(context);
            if (!self->mDrainQueued.exchange(true))
                QMetaObject::invokeMethod(self, &MpvPlayer::drainEvents, Qt::QueuedConnection);
        },
        this);
}

bool MpvPlayer::checkLocalFile(const QString& absolutePath, QString* error)
{
    auto refuse = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (absolutePath.isEmpty() || !QFileInfo(absolutePath).isAbsolute())
        return refuse(QStringLiteral("'%1' is not an absolute file path").arg(absolutePath));
    std::error_code ec;
    const std::filesystem::path path(absolutePath.toStdString());
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status))
        return refuse(QStringLiteral("'%1' could not be found").arg(absolutePath));
    // Only regular files: a pipe or a device would block the player, a folder is no medium.
    if (!std::filesystem::is_regular_file(status))
        return refuse(QStringLiteral("'%1' is not a regular file").arg(absolutePath));
    return true;
}

bool MpvPlayer::checkUrl(const QString& url, QString* error)
{
    auto refuse = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || scheme.isEmpty() || !url.contains(QStringLiteral("://")))
        return refuse(QStringLiteral("This does not appear to be a valid URL."));
    // Any other scheme would let the URL pick one of the engine's special stream handlers
    // (local files, nested protocols, raw sockets, file descriptors).
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return refuse(
            QStringLiteral("Only http and https URLs can be played, not '%1'.").arg(parsed.scheme()));
    if (parsed.host().isEmpty())
        return refuse(QStringLiteral("This does not appear to be a valid URL."));
    return true;
}

bool MpvPlayer::looksLikeTransportStream(const QString& source, bool isUrl)
{
    if (isUrl) {
        static const QRegularExpression transportName(QStringLiteral("\\.(ts|m2ts|mts|m2t)$"),
                                                      QRegularExpression::CaseInsensitiveOption);
        return transportName.match(QUrl(source).path()).hasMatch();
    }
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(3 * 192 + 4);
    auto syncAt = [&head](int first, int packet) {
        for (int i = 0; i < 3; ++i) {
            const int at = first + i * packet;
            if (at >= head.size() || head.at(at) != '\x47')
                return false;
        }
        return true;
    };
    // 188-byte packets, or 192-byte ones with a 4-byte time stamp in front (Blu-ray, AVCHD).
    return syncAt(0, 188) || syncAt(4, 192);
}

void MpvPlayer::setDemuxerSeekMargin(double seconds)
{
    if (!mHandle || (mDemuxerMargin && *mDemuxerMargin == seconds))
        return;
    if (MpvSupport::setDemuxerSeekMargin(mHandle, seconds))
        mDemuxerMargin = seconds;
    else
        mDemuxerMargin.reset();
}

bool MpvPlayer::loadFile(const QString& absolutePath, QString* error)
{
    if (!checkLocalFile(absolutePath, error))
        return false;
    // Other formats seek right and need no extra decoding.
    mTransportStream = looksLikeTransportStream(absolutePath, false);
    setDemuxerSeekMargin(mTransportStream ? MpvSupport::kTransportStreamSeekMargin : 0.0);
    MpvSupport::setNestedOpens(mHandle, false);
    mLoadingUrl = false;
    mHoldingStream = false;
    // An absolute path starts with "/", so the engine never takes it for a URL or a protocol.
    return startLoad(QFileInfo(absolutePath).absoluteFilePath().toUtf8(), error);
}

bool MpvPlayer::loadUrl(const QString& url, QString* error)
{
    if (!checkUrl(url, error))
        return false;
    if (!MpvSupport::setCertificateChecks(mHandle, url, error))
        return false;
    mTransportStream = looksLikeTransportStream(url, true);
    setDemuxerSeekMargin(mTransportStream ? MpvSupport::kTransportStreamSeekMargin : 0.0);
    MpvSupport::setNestedOpens(mHandle, true);
    mLoadingUrl = true;
    mHoldingStream = false;
    return startLoad(QUrl(url).toString(QUrl::FullyEncoded).toUtf8(), error);
}

QByteArray MpvPlayer::heldStreamOptions(qint64 size)
{
    const qint64 buffer = std::min<qint64>(2 * kLargestHeldStream, 2 * size + (1 << 20));
    return QByteArray("stream-buffer-size=") + QByteArray::number(buffer) + QByteArray(",force-seekable=yes");
}

QString MpvPlayer::unseekableStreamRefusal(qint64 size)
{
    return QStringLiteral("The server of this medium does not let it be read from any point (it ignores byte "
                          "ranges), and at %1 MB it is too large to be held whole while it plays. Download "
                          "it and open the file instead.")
        .arg(double(size) / 1e6, 0, 'f', 1);
}

bool MpvPlayer::holdUnseekableStream()
{
    if (!mLoadingUrl || mHoldingStream || flagProperty("seekable").value_or(true))
        return false;
    // A stream of unknown length (a live broadcast) is played as it comes.
    const qint64 size = intProperty("file-size").value_or(0);
    if (size <= 0)
        return false;
    if (size > mLargestHeldStream) {
        mLoadRefusal = unseekableStreamRefusal(size);
        Logger::warning(kCategory, mLoadRefusal);
        commandAsync(0, {"stop"});
        failLoad(mLoadRefusal);
        return true;
    }
    // Without byte ranges the library reads the medium only from its start on, and a movie whose
    // index comes last could then play nothing: the engine reads it again into a buffer that
    // holds all of it (half the buffer stays behind the reading position), from which every seek,
    // back or on, is served.
    Logger::warning(kCategory,
                    QStringLiteral("the medium's server takes no byte ranges: the medium is held whole "
                                   "while it plays"));
    mHoldingStream = true;
    // It is the same medium: what was said of it, and a seek asked while it opened, stay.
    const std::shared_ptr<const VideoFrameTimes> times = mFrameTimes;
    const std::optional<double> waiting = mPendingSeek;
    startLoad(mLoadTarget, nullptr, heldStreamOptions(size));
    mFrameTimes = times;
    mPendingSeek = waiting;
    return true;
}

bool MpvPlayer::startLoad(const QByteArray& target, QString* error, const QByteArray& options)
{
    if (!mHandle) {
        if (error)
            *error = QStringLiteral("The media engine could not be started.");
        return false;
    }
    resetSeek();
    mHeldTime.reset();
    mFrameTimes.reset();
    mLengthRead.reset();
    mStartRead.reset();
    mDataEndsEarly = false;
    mLoadState = LoadState::Loading;
    mLoadError.clear();
    mLoadRefusal.clear();
    mTlsFailure.clear();
    mFileLoaded = false;
    mAwaitingStart = true;
    mDeferredEnd.reset();
    mEntryId = -1;
    mLoadTarget = target;
    mLoadReplyId = mNextReplyId++;
    if (options.isEmpty())
        commandAsync(mLoadReplyId, {"loadfile", target.constData(), "replace"});
    else
        commandAsync(mLoadReplyId, {"loadfile", target.constData(), "replace", options.constData()});
    return true;
}

void MpvPlayer::failLoad(const QString& error)
{
    resetSeek();
    mLoadState = LoadState::Failed;
    mLoadError = mTlsFailure.isEmpty()
                     ? NetworkUtilities::withoutUrlSecrets(error)
                     : QStringLiteral("The server's certificate could not be verified: %1.").arg(mTlsFailure);
    Q_EMIT loadFailed(mLoadError);
}

void MpvPlayer::commandAsync(quint64 replyId, std::initializer_list<const char*> args)
{
    if (!mHandle)
        return;
    std::vector<const char*> list(args);
    list.push_back(nullptr);
    const int rc = mpv_command_async(mHandle, replyId, list.data());
    if (rc < 0)
        Logger::warning(kCategory,
                        QStringLiteral("mpv command %1 failed: %2")
                            .arg(QString::fromUtf8(list.front()), QString::fromUtf8(mpv_error_string(rc))));
}

void MpvPlayer::play()
{
    if (!mHandle)
        return;
    mHeldTime.reset();
    int flag = 0;
    mpv_set_property(mHandle, "pause", MPV_FORMAT_FLAG, &flag);
}

void MpvPlayer::pause()
{
    if (!mHandle)
        return;
    int flag = 1;
    mpv_set_property(mHandle, "pause", MPV_FORMAT_FLAG, &flag);
}

bool MpvPlayer::isPaused() const
{
    return flagProperty("pause").value_or(true);
}

bool MpvPlayer::setSpeed(double rate, QString* error)
{
    if (!std::isfinite(rate) || rate < kMinimumSpeed || rate > kMaximumSpeed) {
        if (error)
            *error = QStringLiteral("A play rate must lie between %1 and %2.")
                         .arg(kMinimumSpeed)
                         .arg(kMaximumSpeed);
        return false;
    }
    if (!mHandle) {
        if (error)
            *error = QStringLiteral("The media engine could not be started.");
        return false;
    }
    const int rc = mpv_set_property(mHandle, "speed", MPV_FORMAT_DOUBLE, &rate);
    if (rc < 0) {
        if (error)
            *error = QString::fromUtf8(mpv_error_string(rc));
        return false;
    }
    return true;
}

double MpvPlayer::speed() const
{
    return doubleProperty("speed").value_or(1.0);
}

bool MpvPlayer::supportsReversePlay() const
{
    if (mLoadState != LoadState::Ready)
        return false;
    bool hasSound = false;
    for (const Track& track : trackList()) {
        if (track.type == QLatin1String("video") && !track.albumArt)
            return false;
        hasSound = hasSound || track.type == QLatin1String("audio");
    }
    return hasSound;
}

void MpvPlayer::setPlayBackward(bool backward)
{
    if (!mHandle || !supportsReversePlay())
        return;
    const char* value = backward ? "backward" : "forward";
    mpv_set_property(mHandle, "play-dir", MPV_FORMAT_STRING, &value);
}

bool MpvPlayer::isPlayingBackward() const
{
    return stringProperty("play-dir").value_or(QString()) == QLatin1String("backward");
}

void MpvPlayer::seekExact(double seconds)
{
    if (!mHandle || !std::isfinite(seconds))
        return;
    // Taken as it comes, not put on a coarser grid: a 29.97 fps timecode lies a few microseconds
    // after its frame's start, and rounded to 1/600 s it could fall into the frame before.
    const double target = seconds;
    // Steps asked before the seek would have moved from a position the seek now replaces.
    mWaitingSteps = 0;
    if (mSeekPhase != SeekPhase::None || (mLoadState == LoadState::Loading && !mFileLoaded)) {
        if ((mSeekPhase != SeekPhase::None && mSeekKind == SeekKind::Exact) || mPendingSeek) {
            ++mDroppedSeeks;
            Q_EMIT seekDropped();
        }
        mPendingSeek = target;
        return;
    }
    issueSeek(target);
}

void MpvPlayer::issueSeek(double target)
{
    mHeldTime.reset();
    mSeekPhase = SeekPhase::AwaitingReply;
    mSeekKind = SeekKind::Exact;
    mSeekTarget = target;
    mSeekPicture = hasMovingPicture();
    // Straight to the frame on screen at the target where the frame times tell where it starts;
    // without them, to that frame or the one after it (exactSeekLanded then steps back). Sound
    // alone goes to the target itself.
    const std::optional<VideoFrameTimes::Frame> frame =
        mFrameTimes && mSeekPicture ? mFrameTimes->frameAt(target) : std::nullopt;
    if (!mSeekPicture)
        mSeekAim = target;
    else if (frame)
        mSeekAim = MpvSupport::exactSeekTarget(frame->start, frame->previousStart);
    else
        mSeekAim = MpvSupport::exactSeekTarget(target);
    if (mTransportStream)
        setDemuxerSeekMargin(MpvSupport::transportStreamSeekMargin(
            mSeekAim, frame ? frame->keyFrameDecodeTime : std::optional<double>()));
    mSeekSteppedBack = false;
    mSeekReplyId = mNextReplyId++;
    mSeekClock.start();
    mSeekWatchdog.start();
    const QByteArray text = MpvSupport::seekText(mSeekAim);
    commandAsync(mSeekReplyId, {"seek", text.constData(), "absolute+exact"});
}

void MpvPlayer::resetSeek()
{
    mSeekWatchdog.stop();
    mStepPoll.stop();
    mSeekPhase = SeekPhase::None;
    mSeekReplyId = 0;
    mPendingSeek.reset();
    mWaitingSteps = 0;
}

void MpvPlayer::handleSeekReply(int error)
{
    if (error < 0) {
        Logger::warning(kCategory,
                        QStringLiteral("seek refused: ") + QString::fromUtf8(mpv_error_string(error)));
        finishSeek(false);
        return;
    }
    if (mSeekKind == SeekKind::Step && mStepDirection > 0) {
        // The engine plays until it has shown the next frame, then pauses again.
        mSeekPhase = SeekPhase::AwaitingPause;
        if (isPaused())
            finishSeek(true);
        else
            mStepPoll.start();
        return;
    }
    mSeekPhase = SeekPhase::AwaitingRestart;
}

void MpvPlayer::exactSeekLanded()
{
    const std::optional<double> shown = doubleProperty("time-pos");
    const bool picture = mSeekPicture;
    if (!mSeekSteppedBack && !mPendingSeek && shown && MpvSupport::startsAfter(*shown, mSeekTarget) &&
        picture && isPaused()) {
        // Where the frames do not fall on the target's grid (25, 29.97 or 23.976 fps under a
        // 30 fps transcript, variable rates) and their times are not known, the engine shows the
        // frame after the one that holds the target: step back to it, as part of the same seek.
        // Not while the medium plays (play asked while the seek ran): the picture moves on from
        // there anyway, and the step back would pause it behind the transport's back.
        mSeekSteppedBack = true;
        mSeekPhase = SeekPhase::AwaitingReply;
        mSeekReplyId = mNextReplyId++;
        commandAsync(mSeekReplyId, {"frame-back-step"});
        return;
    }
    // The frame shown holds the target when it starts no earlier than the engine's 5 ms before
    // where the engine was sent, or when the frame after it starts past the target (the step
    // back). Past the last frame it does not, and the time is the shown frame's own.
    const bool onFrame = mSeekAim - shown.value_or(0.0) <=
                             MpvSupport::kExactSeekTolerance + MpvSupport::kFrameStartTolerance ||
                         mSeekSteppedBack;
    // Sound alone lands on its sample grid, but once it has played the engine reads the position
    // less the sound it has buffered since (0.2 s on the null output), so the reading is not
    // the place: within the medium, the target is.
    const std::optional<double> length = duration();
    const bool withinSound = !picture && (!length || mSeekTarget <= startTime().value_or(0.0) + *length +
                                                                        MpvSupport::kFrameStartTolerance);
    if (shown && (onFrame || withinSound))
        mHeldTime = HeldTime{mSeekTarget, *shown};
    finishSeek(true);
}

void MpvPlayer::finishSeek(bool finished)
{
    const double elapsed = double(mSeekClock.nsecsElapsed()) / 1e9;
    mSeekWatchdog.stop();
    mStepPoll.stop();
    mSeekPhase = SeekPhase::None;
    mSeekReplyId = 0;
    const bool wasStep = mSeekKind == SeekKind::Step;
    // What waits goes out before anybody hears of the completion, so that a seek a listener asks
    // for then waits behind it and, being later, wins.
    issueWaiting();
    if (!wasStep)
        Q_EMIT seekCompleted(elapsed, finished);
}

void MpvPlayer::issueWaiting()
{
    if (mPendingSeek) {
        const double next = *mPendingSeek;
        mPendingSeek.reset();
        issueSeek(next);
        return;
    }
    while (mWaitingSteps != 0 && mSeekPhase == SeekPhase::None) {
        const qint64 direction = mWaitingSteps > 0 ? 1 : -1;
        mWaitingSteps -= direction;
        issueStep(direction);
    }
}

bool MpvPlayer::hasMovingPicture() const
{
    for (const Track& track : trackList())
        if (track.type == QLatin1String("video") && track.selected)
            return true;
    return false;
}

void MpvPlayer::frameStep()
{
    if (mSeekPhase != SeekPhase::None || mPendingSeek || mWaitingSteps != 0) {
        ++mWaitingSteps;
        return;
    }
    issueStep(1);
}

void MpvPlayer::frameBackStep()
{
    if (mSeekPhase != SeekPhase::None || mPendingSeek || mWaitingSteps != 0) {
        --mWaitingSteps;
        return;
    }
    issueStep(-1);
}

void MpvPlayer::issueStep(qint64 direction)
{
    mHeldTime.reset();
    const char* name = direction > 0 ? "frame-step" : "frame-back-step";
    // Without a picture mpv does not step at all, and no end of the step would come.
    if (!mHandle || mLoadState != LoadState::Ready || !hasMovingPicture()) {
        commandAsync(0, {name});
        return;
    }
    if (direction < 0 && mTransportStream)
        prepareBackStep();
    mSeekPhase = SeekPhase::AwaitingReply;
    mSeekKind = SeekKind::Step;
    mStepDirection = direction;
    mSeekReplyId = mNextReplyId++;
    mSeekClock.start();
    mSeekWatchdog.start();
    commandAsync(mSeekReplyId, {name});
}

void MpvPlayer::prepareBackStep()
{
    // The engine goes back from the frame shown, with a margin of at least half a second. The
    // frame before it is the one on screen a little more than the rounding of times earlier (or
    // one before that, where frames are closer still, whose key frame serves as well).
    std::optional<double> key;
    const std::optional<double> shown = doubleProperty("time-pos");
    if (mFrameTimes && shown)
        if (const auto before = mFrameTimes->frameAt(*shown - MpvSupport::kFrameStartTolerance - 0.0001))
            key = before->keyFrameDecodeTime;
    setDemuxerSeekMargin(key ? MpvSupport::transportStreamSeekMargin(*shown, key)
                             : MpvSupport::kTransportStreamSeekMargin);
}

void MpvPlayer::setVolume(double volume)
{
    if (!mHandle || std::isnan(volume))
        return;
    double engineVolume = toEngineVolume(std::clamp(volume, 0.0, 100.0));
    mpv_set_property(mHandle, "volume", MPV_FORMAT_DOUBLE, &engineVolume);
}

double MpvPlayer::volume() const
{
    return fromEngineVolume(doubleProperty("volume").value_or(0.0));
}

double MpvPlayer::toEngineVolume(double percent)
{
    return 100.0 * std::cbrt(percent / 100.0);
}

double MpvPlayer::fromEngineVolume(double engineVolume)
{
    const double gain = std::clamp(engineVolume, 0.0, 100.0) / 100.0;
    return 100.0 * gain * gain * gain;
}

void MpvPlayer::setMute(bool mute)
{
    if (!mHandle)
        return;
    int flag = mute ? 1 : 0;
    mpv_set_property(mHandle, "mute", MPV_FORMAT_FLAG, &flag);
}

bool MpvPlayer::isMuted() const
{
    return flagProperty("mute").value_or(false);
}

std::optional<double> MpvPlayer::currentTime() const
{
    // While an exact seek runs, the engine may be waiting for its frame to be drawn, which is done
    // on this thread: a read of the position would then wait out the engine's render timeout (some
    // 200 ms, a command by time held up that long) and answer the place the seek is leaving. The
    // clock reads the time asked for, as it does once the seek has landed; a second skip asked
    // meanwhile counts from there.
    if (mSeekPhase != SeekPhase::None && mSeekKind == SeekKind::Exact)
        return mPendingSeek.value_or(mSeekTarget);
    const std::optional<double> now = doubleProperty("time-pos");
    if (mHeldTime && now && *now == mHeldTime->shown && mSeekPhase == SeekPhase::None)
        return mHeldTime->target;
    return now;
}

std::optional<double> MpvPlayer::shownFrameTime() const
{
    // A step is a seek too: until it has landed the engine's position is the frame it leaves.
    if (mSeekPhase != SeekPhase::None || mPendingSeek || !hasMovingPicture())
        return std::nullopt;
    return doubleProperty("time-pos");
}

std::optional<double> MpvPlayer::duration() const
{
    return seekSteadyProperty("duration", mLengthRead);
}

std::optional<double> MpvPlayer::startTime() const
{
    return seekSteadyProperty("demuxer-start-time", mStartRead);
}

std::optional<double> MpvPlayer::seekSteadyProperty(const char* name, std::optional<double>& lastRead) const
{
    // A seek does not change the medium's length or start, and while one runs the engine may be
    // waiting for its frame to be drawn on this thread, so that a read would wait out its render
    // timeout (some 200 ms): the values read before the seek stand.
    if (mSeekPhase != SeekPhase::None && lastRead)
        return lastRead;
    lastRead = doubleProperty(name);
    return lastRead;
}

bool MpvPlayer::isEofReached() const
{
    return flagProperty("eof-reached").value_or(false);
}

QSize MpvPlayer::videoSize() const
{
    const auto w = intProperty("width");
    const auto h = intProperty("height");
    if (!w || !h)
        return {};
    return QSize(int(*w), int(*h));
}

std::optional<double> MpvPlayer::doubleProperty(const char* name) const
{
    double value = 0;
    if (!mHandle || mpv_get_property(mHandle, name, MPV_FORMAT_DOUBLE, &value) < 0)
        return std::nullopt;
    return value;
}

std::optional<qint64> MpvPlayer::intProperty(const char* name) const
{
    int64_t value = 0;
    if (!mHandle || mpv_get_property(mHandle, name, MPV_FORMAT_INT64, &value) < 0)
        return std::nullopt;
    return qint64(value);
}

std::optional<bool> MpvPlayer::flagProperty(const char* name) const
{
    int value = 0;
    if (!mHandle || mpv_get_property(mHandle, name, MPV_FORMAT_FLAG, &value) < 0)
        return std::nullopt;
    return value != 0;
}

std::optional<QString> MpvPlayer::stringProperty(const char* name) const
{
    char* value = nullptr;
    if (!mHandle || mpv_get_property(mHandle, name, MPV_FORMAT_STRING, &value) < 0 || !value)
        return std::nullopt;
    QString text = QString::fromUtf8(value);
    mpv_free(value);
    return text;
}

bool MpvPlayer::setStringProperty(const char* name, const char* value)
{
    return mHandle && mpv_set_property(mHandle, name, MPV_FORMAT_STRING, &value) >= 0;
}

bool MpvPlayer::soundOutputMissing() const
{
    if (!mHandle || !mOptions.audio || !mOptions.audioOutput || !mOptions.audioOutputFile.isEmpty() ||
        mLoadState != LoadState::Ready)
        return false;
    if (stringProperty("current-ao").value_or(QString()) != QLatin1String("null"))
        return false;
    for (const Track& track : trackList())
        if (track.type == QLatin1String("audio") && track.selected)
            return true;
    return false;
}

QVector<MediaPlayer::Track> MpvPlayer::trackList() const
{
    QVector<Track> tracks;
    mpv_node node;
    if (!mHandle || mpv_get_property(mHandle, "track-list", MPV_FORMAT_NODE, &node) < 0)
        return tracks;
    if (node.format == MPV_FORMAT_NODE_ARRAY) {
        for (int i = 0; i < node.u.list->num; ++i) {
            const mpv_node& entry = node.u.list->values[i];
            if (entry.format != MPV_FORMAT_NODE_MAP)
                continue;
            Track track;
            for (int k = 0; k < entry.u.list->num; ++k) {
                const QByteArray key(entry.u.list->keys[k]);
                const mpv_node& value = entry.u.list->values[k];
                if (key == "id")
                    track.id = nodeInt(value);
                else if (key == "type")
                    track.type = nodeString(value);
                else if (key == "codec")
                    track.codec = nodeString(value);
                else if (key == "title")
                    track.title = nodeString(value);
                else if (key == "lang")
                    track.language = nodeString(value);
                else if (key == "selected")
                    track.selected = nodeFlag(value);
                else if (key == "default")
                    track.isDefault = nodeFlag(value);
                else if (key == "external")
                    track.external = nodeFlag(value);
                else if (key == "albumart")
                    track.albumArt = nodeFlag(value);
                else if (key == "demux-fps")
                    track.fps = nodeDouble(value);
                else if (key == "demux-w")
                    track.width = int(nodeInt(value));
                else if (key == "demux-h")
                    track.height = int(nodeInt(value));
                else if (key == "demux-samplerate")
                    track.sampleRate = int(nodeInt(value));
                else if (key == "demux-channel-count")
                    track.channels = int(nodeInt(value));
                else if (key == "demux-bitrate")
                    track.bitRate = nodeInt(value);
            }
            tracks.append(track);
        }
    }
    mpv_free_node_contents(&node);
    return tracks;
}

void MpvPlayer::selectTrack(const QString& type, qint64 id)
{
    const char* property = nullptr;
    if (type == QLatin1String("video"))
        property = "vid";
    else if (type == QLatin1String("audio"))
        property = "aid";
    else if (type == QLatin1String("sub"))
        property = "sid";
    if (!mHandle || !property)
        return;
    // The frame times are those of the track the medium opened with.
    if (type == QLatin1String("video"))
        mFrameTimes.reset();
    const QByteArray value = id < 0 ? QByteArray("no") : QByteArray::number(id);
    const char* text = value.constData();
    mpv_set_property(mHandle, property, MPV_FORMAT_STRING, &text);
}

QImage MpvPlayer::grabCurrentFrame() const
{
    return MpvSupport::screenshot(mHandle);
}

void MpvPlayer::drainEvents()
{
    mDrainQueued.store(false);
    // A listener may destroy this object while it handles a signal; stop at once then.
    QPointer<MpvPlayer> alive(this);
    while (alive && mHandle) {
        mpv_event* event = mpv_wait_event(mHandle, 0);
        if (!event || event->event_id == MPV_EVENT_NONE)
            break;
        handleEvent(*event);
    }
    if (alive && mDeferredEnd) {
        const DeferredEnd end = *mDeferredEnd;
        mDeferredEnd.reset();
        // Unless a listener has opened another medium meanwhile.
        if (end.entryId == mEntryId && mLoadState == LoadState::Loading) {
            failLoad(end.error.isEmpty() ? QStringLiteral("The medium could not be opened.") : end.error);
            if (alive)
                Q_EMIT endOfFile(end.reason, end.error);
        }
    }
}

void MpvPlayer::handleEvent(const mpv_event& event)
{
    switch (event.event_id) {
    case MPV_EVENT_START_FILE:
        if (mAwaitingStart && event.data) {
            mEntryId = static_cast<const mpv_event_start_file*>(event.data)->playlist_entry_id;
            mAwaitingStart = false;
        }
        break;
    case MPV_EVENT_FILE_LOADED:
        if (mLoadState != LoadState::Loading || mAwaitingStart)
            break;
        if (holdUnseekableStream())
            break;
        mFileLoaded = true;
        Q_EMIT fileLoaded();
        break;
    case MPV_EVENT_PLAYBACK_RESTART: {
        // Listeners may destroy the player; nothing of it is touched after that.
        QPointer<MpvPlayer> alive(this);
        const bool becameReady = mLoadState == LoadState::Loading && mFileLoaded;
        if (becameReady) {
            mLoadState = LoadState::Ready;
            if (soundOutputMissing())
                Logger::warning(
                    kCategory,
                    QStringLiteral("no sound device could be opened; the medium plays without sound"));
        }
        const bool completesSeek = mSeekPhase == SeekPhase::AwaitingRestart;
        Q_EMIT playbackRestarted();
        if (alive && becameReady)
            Q_EMIT ready();
        if (!alive)
            break;
        if (completesSeek && mSeekPhase == SeekPhase::AwaitingRestart && mSeekKind == SeekKind::Exact)
            exactSeekLanded();
        else if (completesSeek && mSeekPhase == SeekPhase::AwaitingRestart)
            finishSeek(true);
        else if (mSeekPhase == SeekPhase::None && (mPendingSeek || mWaitingSteps != 0) &&
                 mLoadState == LoadState::Ready)
            issueWaiting();
        break;
    }
    case MPV_EVENT_END_FILE: {
        const auto* end = static_cast<const mpv_event_end_file*>(event.data);
        if (!end || end->playlist_entry_id != mEntryId)
            break; // the end of a medium that a later load replaced
        resetSeek();
        const EndReason reason = endReason(end->reason);
        const QString error = end->reason == MPV_END_FILE_REASON_ERROR
                                  ? QString::fromUtf8(mpv_error_string(end->error))
                                  : QString();
        if (mLoadState == LoadState::Loading) {
            // mpv hands out its log messages only once no event waits, so the lines that say why
            // the medium failed come after its end: the failure is reported when they are in.
            mDeferredEnd = DeferredEnd{mEntryId, reason, error};
            break;
        }
        Q_EMIT endOfFile(reason, error);
        break;
    }
    case MPV_EVENT_COMMAND_REPLY:
        if (event.reply_userdata == 0)
            break;
        if (event.reply_userdata == mLoadReplyId) {
            mLoadReplyId = 0;
            if (event.error < 0 && mLoadState == LoadState::Loading)
                failLoad(QString::fromUtf8(mpv_error_string(event.error)));
        } else if (event.reply_userdata == mSeekReplyId && mSeekPhase == SeekPhase::AwaitingReply) {
            handleSeekReply(event.error);
        }
        break;
    case MPV_EVENT_PROPERTY_CHANGE: {
        const auto* property = static_cast<const mpv_event_property*>(event.data);
        if (!property)
            break;
        const bool isDouble = property->format == MPV_FORMAT_DOUBLE && property->data;
        const bool isFlag = property->format == MPV_FORMAT_FLAG && property->data;
        const bool isInt = property->format == MPV_FORMAT_INT64 && property->data;
        const qint64 i = isInt ? qint64(*static_cast<const int64_t*>(property->data)) : 0;
        const double d = isDouble ? *static_cast<const double*>(property->data) : 0.0;
        const bool f = isFlag && *static_cast<const int*>(property->data) != 0;
        switch (event.reply_userdata) {
        case ObserveTimePos:
            if (isDouble)
                Q_EMIT timePositionChanged(d);
            break;
        case ObservePause:
            if (isFlag)
                Q_EMIT pauseChanged(f);
            break;
        case ObserveSpeed:
            if (isDouble)
                Q_EMIT speedChanged(d);
            break;
        case ObserveDuration:
            if (isDouble)
                Q_EMIT durationChanged(d);
            break;
        case ObserveEofReached:
            if (isFlag)
                Q_EMIT eofReachedChanged(f);
            break;
        case ObserveVolume:
            if (isDouble)
                Q_EMIT volumeChanged(fromEngineVolume(d));
            break;
        case ObserveMute:
            if (isFlag)
                Q_EMIT muteChanged(f);
            break;
        case ObserveTrackList:
            Q_EMIT trackListChanged();
            break;
        case ObserveDisplayWidth:
        case ObserveDisplayHeight: {
            // Without a picture the engine reports no value.
            QSize size = mDisplaySize;
            const int value = isInt && i > 0 && i <= 1 << 16 ? int(i) : 0;
            if (event.reply_userdata == ObserveDisplayWidth)
                size.setWidth(value);
            else
                size.setHeight(value);
            if (size != mDisplaySize) {
                mDisplaySize = size;
                Q_EMIT displaySizeChanged(size);
            }
            break;
        }
        default:
            break;
        }
        break;
    }
    case MPV_EVENT_LOG_MESSAGE: {
        const auto* message = static_cast<const mpv_event_log_message*>(event.data);
        if (message) {
            // The engine names the address it opens, and a web medium's may carry a password or
            // a token.
            const QString text = NetworkUtilities::withoutUrlSecrets(
                QStringLiteral("mpv [%1] %2")
                    .arg(QString::fromUtf8(message->prefix),
                         QString::fromUtf8(QByteArray(message->text).trimmed())));
            // The end of a failed load carries only "loading failed": the TLS layer's own
            // complaint is the reason the user needs.
            const QByteArray line = QByteArray(message->text).trimmed();
            if (mLoadState == LoadState::Loading && QByteArray(message->prefix) == "ffmpeg" &&
                line.startsWith("tls:"))
                mTlsFailure = NetworkUtilities::withoutUrlSecrets(QString::fromUtf8(line.mid(4).trimmed()));
            if (message->log_level <= MPV_LOG_LEVEL_ERROR)
                Logger::error(kCategory, text);
            else
                Logger::warning(kCategory, text);
            // libavformat's word for samples that the index names and the file does not hold. A
            // medium held whole is not judged by it: there the library says so also of a whole
            // medium whose every seek and frame comes right (while another transfer from the same
            // server runs, as the still frames' own), and the probe, which reads such a medium
            // whole, tells of a real cut.
            if (!mDataEndsEarly && mLoadState == LoadState::Ready && !mHoldingStream &&
                QByteArray(message->prefix).startsWith("ffmpeg/demuxer") && line.endsWith("partial file")) {
                mDataEndsEarly = true;
                Q_EMIT dataEndedEarly();
            }
        }
        break;
    }
    default:
        break;
    }
}
