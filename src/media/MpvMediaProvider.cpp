#include "media/MpvMediaProvider.h"

#include "core/Logger.h"
#include "core/NetworkUtilities.h"
#include "core/ParsedURL.h"
#include "document/MediaReference.h"
#include "media/MediaFormats.h"
#include "media/MediaIcons.h"
#include "media/SoundOutputWarning.h"
#include "media/TruncatedMediaWarning.h"
#include "platform/MediaPlayer.h"
#include "platform/MediaProbe.h"
#include "platform/MpvStillFrameGrabber.h"
#include "platform/MpvSupport.h"
#include "platform/VideoFrameTimes.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

const QString kLoadingMovie = QStringLiteral("Loading movie...");
const QString kErrorLoadingMovie = QStringLiteral("Error loading movie.");
const QString kCouldNotBeLoaded = QStringLiteral("Movie could not be loaded");

// A live stream reports no duration: give the transport an end it does not reach.
constexpr double kIndefiniteSeconds = 24.0 * 3600.0;

bool isVideoStream(const MediaProbeInfo::Stream& stream)
{
    return stream.type == QLatin1String("video") && !stream.attachedPicture;
}

bool isMovingPictureTrack(const MediaPlayer::Track& track)
{
    return track.type == QLatin1String("video") && !track.albumArt;
}

} // namespace

MpvMediaProvider::MpvMediaProvider(std::shared_ptr<MediaReference> media, MediaPlayer* player,
                                   MovieMessageCanvas* canvas, Services services)
    : MediaProvider(std::move(media)), mPlayer(player), mMessageCanvas(canvas),
      mServices(std::move(services)), mConnections(std::make_unique<QObject>())
{
    if (!mServices.probe) {
        mServices.probe = std::make_shared<MediaProbe>();
    }
    if (!mServices.makeGrabber) {
        mServices.makeGrabber = [](const QString& source, bool isUrl) -> std::unique_ptr<StillFrameGrabber> {
            return std::make_unique<MpvStillFrameGrabber>(source, isUrl);
        };
    }

    bool opened = false;
    if (mMedia->isType(MediaReference::TypeFile)) {
        opened = openFile();
    } else if (mMedia->isType(MediaReference::TypeURL)) {
        opened = openURL();
    } else {
        Logger::assertCondition(false, QStringLiteral("Called MpvMediaProvider with wrong media type"));
    }

    if (opened) {
        mMovieOpen = true;
        connectPlayer();
        checkLoadProgress();
        if (loadState() != LoadStateFailed) {
            updateAttributes();
        }
    }
}

MpvMediaProvider::~MpvMediaProvider()
{
    // The connections go first, so no signal of the player reaches a half-destroyed provider.
    mConnections.reset();
    stopWebProbe();
}

MediaProviderFactory::FileProviderMaker MpvMediaProvider::maker(MediaPlayer* player,
                                                                MovieMessageCanvas* canvas, Services services)
{
    QPointer<MediaPlayer> guarded(player);
    return
        [guarded, canvas, services](std::shared_ptr<MediaReference> media) -> std::unique_ptr<MediaProvider> {
            return std::make_unique<MpvMediaProvider>(std::move(media), guarded.data(), canvas, services);
        };
}

void MpvMediaProvider::connectPlayer()
{
    if (!mPlayer) {
        return;
    }
    QObject::connect(mPlayer.data(), &MediaPlayer::seekCompleted, mConnections.get(),
                     [this](double elapsedSeconds, bool finished) {
                         Q_UNUSED(elapsedSeconds);
                         seekComplete(finished);
                         issueStepsAfterSeeks();
                     });
    // The end of the medium (also when it failed or was replaced) ends any seek: no completion
    // will come for it, and a flag left standing would hold back every later seek.
    QObject::connect(mPlayer.data(), &MediaPlayer::endOfFile, mConnections.get(),
                     [this](MediaPlayer::EndReason, const QString&) {
                         cancelSeeks();
                         mStepsAfterSeeks = 0;
                     });
    QObject::connect(mPlayer.data(), &MediaPlayer::loadFailed, mConnections.get(), [this](const QString&) {
        cancelSeeks();
        mStepsAfterSeeks = 0;
    });
    QObject::connect(mPlayer.data(), &MediaPlayer::dataEndedEarly, mConnections.get(),
                     [this] { noticeDataEnd(mNoticeWindow.data()); });
}

// ---- opening -----------------------------------------------------------------------------------

bool MpvMediaProvider::openFile()
{
    const FileUtilities::OptionalItem file = mMedia->getFile();
    if (!file || !file->exists()) {
        reportError(QStringLiteral("'") + mMedia->getFileDisplayPath() +
                    QStringLiteral("' could not be found"));
        return false;
    }
    const QString path = file->absoluteFilePath();
    mSource = path;
    mIsUrl = false;
    // Only a regular file is read by our own code (a pipe named "x.wav" would block).
    if (file->isFile()) {
        loadBWFInfo(path);
        mProbe = mServices.probe->probe(path);
    }
    bool accepted = false;
    QString refusal;
    if (mPlayer) {
        mPlayer->setProperty(kContainerOnlyTracksProperty, containerOnlyTracks());
        accepted = mPlayer->loadFile(path, &refusal);
        if (accepted) {
            mPlayer->setVideoFrameTimes(firstVideoFrameTimes());
        }
    }
    if (!accepted) {
        reportError(refusal.isEmpty() ? kCouldNotBeLoaded : refusal);
    }
    setIconFromFile(path);
    return accepted;
}

bool MpvMediaProvider::openURL()
{
    if (!validateURL(mMedia->url)) {
        return false;
    }
    mSource = mMedia->url;
    mIsUrl = true;
    bool accepted = false;
    QString refusal;
    if (mPlayer) {
        mPlayer->setProperty(kContainerOnlyTracksProperty, QStringList());
        accepted = mPlayer->loadUrl(mMedia->url, &refusal);
    }
    if (!accepted) {
        reportError(refusal.isEmpty() ? kCouldNotBeLoaded : refusal);
    } else {
        startWebProbe();
    }
    setIconFromExtension(mMedia->url);
    return accepted;
}

QStringList MpvMediaProvider::containerOnlyTracks() const
{
    QStringList containerOnly;
    for (const MediaProbeInfo::Stream& stream : mProbe.streams) {
        if (stream.type != QLatin1String("video") && stream.type != QLatin1String("audio") &&
            stream.type != QLatin1String("subtitle")) {
            containerOnly << (stream.codecTag.isEmpty() ? stream.type : stream.codecTag);
        }
    }
    return containerOnly;
}

void MpvMediaProvider::startWebProbe()
{
    // The library reads a web medium's timecode track (which the player does not present), its
    // tracks' formats and sizes and whether its timing is precise, as it reads a file's; over the
    // network that can take a while, so not on this thread.
    mWebProbeCancel = std::make_shared<std::atomic<bool>>(false);
    MediaProbe::WebOptions options;
    options.certificateAuthorities = MpvSupport::certificateAuthorities();
    options.cancel = mWebProbeCancel;
    mWebProbe = std::async(std::launch::async, [probe = mServices.probe, url = mSource, options] {
        return probe->probeUrl(url, options);
    });
}

bool MpvMediaProvider::takeWebProbe()
{
    if (!mWebProbe.valid() || mWebProbe.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        return false;
    }
    MediaProbeInfo info = mWebProbe.get();
    mWebProbeCancel.reset();
    if (!info.ok) {
        // Described by the player alone, as before there was a probe of web media.
        Logger::warning(QStringLiteral("media"), QStringLiteral("web medium not probed: ") + info.error);
        return true;
    }
    mProbe = std::move(info);
    if (mPlayer) {
        mPlayer->setProperty(kContainerOnlyTracksProperty, containerOnlyTracks());
        mPlayer->setVideoFrameTimes(firstVideoFrameTimes());
    }
    return true;
}

void MpvMediaProvider::stopWebProbe()
{
    if (!mWebProbe.valid()) {
        return;
    }
    if (mWebProbeCancel) {
        mWebProbeCancel->store(true);
    }
    // It gives up within a tenth of a second of being told.
    mWebProbe.wait();
    mWebProbe = {};
    mWebProbeCancel.reset();
}

bool MpvMediaProvider::validateURL(const QString& url)
{
    const ParsedURL parsed(url);
    if (!parsed.isValid()) {
        reportError(QStringLiteral("This does not appear to be a valid URL."));
        return false;
    }
    const QString host = parsed.domain().toLower();
    if (host.contains(QLatin1String("youtube")) || host == QLatin1String("youtu.be")) {
        reportError(QStringLiteral(
            "Verbexa does not support playback of YouTube videos. Try downloading the video instead."));
        return false;
    }
    if (host.contains(QLatin1String("vimeo"))) {
        reportError(QStringLiteral(
            "Verbexa does not support playback of Vimeo videos. Try downloading the video instead."));
        return false;
    }
    return true;
}

void MpvMediaProvider::reportError(const QString& message)
{
    mReportedError = NetworkUtilities::withoutUrlSecrets(message);
    if (MovieMessageCanvas* canvas = mMessageCanvas.get()) {
        canvas->setCanvasVisible(true);
        canvas->setMessage(mReportedError);
    }
}

// ---- load state --------------------------------------------------------------------------------

int MpvMediaProvider::avLoadState() const
{
    if (!mPlayer) {
        return 0;
    }
    switch (mPlayer->loadState()) {
    case MediaPlayer::LoadState::Ready:
        return 1;
    case MediaPlayer::LoadState::Failed:
        return 2;
    case MediaPlayer::LoadState::Idle:
    case MediaPlayer::LoadState::Loading:
        break;
    }
    return 0;
}

bool MpvMediaProvider::playerReady() const
{
    return mMovieOpen && mPlayer && mPlayer->loadState() == MediaPlayer::LoadState::Ready;
}

void MpvMediaProvider::checkLoadProgress()
{
    if (!mMovieOpen) {
        setLoadState(LoadStateFailed);
        return;
    }
    takeWebProbe();
    switch (avLoadState()) {
    case 0:
        setLoadMessage(kLoadingMovie);
        setLoadState(LoadStateLoading);
        break;
    case 1:
        // A web medium is ready once its probe has answered too: its timecode track may move the
        // start of its times.
        if (mWebProbe.valid()) {
            setLoadMessage(kLoadingMovie);
            setLoadState(LoadStateLoading);
            break;
        }
        setLoadState(LoadStateReady);
        break;
    case 2: {
        setLoadMessage(kErrorLoadingMovie);
        stopWebProbe();
        // The player opens asynchronously, so its failure always arrives after construction: the
        // medium is let go and the reason replaces the video (never a canvas stuck on loading).
        mMovieOpen = false;
        if (!mFailureShown) {
            mFailureShown = true;
            Logger::warning(QStringLiteral("media"), QStringLiteral("Problem loading movie: ") +
                                                         NetworkUtilities::withoutUrlSecrets(
                                                             mPlayer ? mPlayer->loadError() : QString()));
            // Where the source itself lacks what the medium needs, the user is told what.
            const QString refusal = mPlayer ? mPlayer->loadRefusal() : QString();
            reportError(refusal.isEmpty() ? QStringLiteral("Problem loading movie: ") + kErrorLoadingMovie
                                          : refusal);
        }
        setLoadState(LoadStateFailed);
        break;
    }
    default:
        setLoadState(LoadStateUnknown);
        break;
    }
}

void MpvMediaProvider::checkPlaybackNotices(QObject* window)
{
    mNoticeWindow = window;
    if (!playerReady()) {
        return;
    }
    // Sound alone that nobody hears seems not to play at all; a picture still shows, and the
    // pane's warning sign tells of the missing sound without stopping the work.
    if (playsWithoutSound() && !attrs().hasVideo) {
        SoundOutputWarning::notifyUserOnce(window);
    }
    if (rawDataEnd() || mPlayer->dataEndsEarly()) {
        noticeDataEnd(window);
    }
}

bool MpvMediaProvider::playsWithoutSound() const
{
    return playerReady() && mPlayer->soundOutputMissing();
}

void MpvMediaProvider::noticeDataEnd(QObject* window)
{
    const std::optional<double> end = rawDataEnd();
    const double stated = mProbe.ok && mProbe.duration ? *mProbe.duration : rawEndTime().getSeconds();
    Logger::warning(
        QStringLiteral("media"),
        QStringLiteral("the data of '%1' ends early").arg(NetworkUtilities::withoutUrlSecrets(mSource)) +
            (end ? QStringLiteral(", at %1 s of %2 s").arg(*end, 0, 'f', 3).arg(stated, 0, 'f', 3)
                 : QString()));
    TruncatedMediaWarning::notifyUserOnce(mMedia->hashKey(), window, end, stated);
}

std::optional<double> MpvMediaProvider::rawDataEnd() const
{
    if (!mProbe.ok || !mProbe.dataEnd || !std::isfinite(*mProbe.dataEnd)) {
        return std::nullopt;
    }
    return std::max(0.0, *mProbe.dataEnd - mediaStartSeconds());
}

// ---- times -------------------------------------------------------------------------------------

double MpvMediaProvider::mediaStartSeconds() const
{
    if (!playerReady()) {
        return 0.0;
    }
    // A medium with pictures starts at its first picture: its sound may begin a few hundredths
    // earlier (encoder priming), and counting from there would make frame N read a little later
    // than N frames, so a seek to a time would read back as another time.
    if (mProbe.ok) {
        for (const MediaProbeInfo::Stream& stream : mProbe.streams) {
            if (isVideoStream(stream) && stream.startTime && std::isfinite(*stream.startTime)) {
                return *stream.startTime;
            }
        }
    }
    return containerStartSeconds();
}

double MpvMediaProvider::containerStartSeconds() const
{
    if (playerReady()) {
        if (const std::optional<double> start = mPlayer->startTime()) {
            if (std::isfinite(*start)) {
                return *start;
            }
        }
    }
    return 0.0;
}

TimeCode MpvMediaProvider::rawCurrentTime()
{
    if (mPlayer && mMovieOpen) {
        // The player reads the target of the seek it runs. A seek asked meanwhile waits here for
        // it (the scan of a held Cue leaves one behind on a busy machine), and the medium ends
        // there: were the running one's target read, the clock would stand behind the medium and
        // jump forward once the waiting seek went out.
        const std::optional<TimeCode> waiting = pendingSeek();
        const std::optional<double> now =
            waiting ? std::optional<double>(mediaStartSeconds() + waiting->getSeconds())
                    : mPlayer->currentTime();
        if (now && std::isfinite(*now)) {
            // At its very end the player may read the end of the sound, a little past the end.
            double seconds = std::max(0.0, *now - mediaStartSeconds());
            if (playerReady()) {
                seconds = std::min(seconds, rawEndTime().getSeconds());
            }
            TimeCode time;
            time.setTime(seconds);
            return time;
        }
    }
    return TimeCode(0, 600);
}

std::optional<MediaProvider::ShownFrame> MpvMediaProvider::rawShownFrame()
{
    // A cover picture is no frame of the medium. Pictures switched off (Display Tracks) still have
    // their frames: the label is that of the frame they show once switched on again.
    if (!mPlayer || !mMovieOpen || !hasMediaCharacteristic(kCharacteristicVisual))
        return std::nullopt;
    const double mediaStart = mediaStartSeconds();
    // The clock stands in the frame on screen: on its start, or after a seek that ended between
    // frames, at the seek's target within it.
    const double clock = mediaStart + rawCurrentTime().getSeconds();
    if (const std::shared_ptr<const VideoFrameTimes> times = firstVideoFrameTimes()) {
        const std::optional<double> start = times->startOfFrameAt(clock);
        const std::optional<double> end = times->endOfFrameAt(clock);
        if (start && end)
            return ShownFrame{*start - mediaStart, *end - mediaStart};
    }
    if (seekInProgress() || pendingSeek())
        return std::nullopt;
    const std::optional<double> start = mPlayer->shownFrameTime();
    if (!start || !std::isfinite(*start))
        return std::nullopt;
    ShownFrame frame{*start - mediaStart, std::nullopt};
    if (const double fps = attrs().videoFrameRate; fps > 0.0 && std::isfinite(fps))
        frame.end = frame.start + 1.0 / fps;
    return frame;
}

TimeCode MpvMediaProvider::rawEndTime()
{
    std::optional<double> seconds;
    if (mMovieOpen && mProbe.ok && mProbe.durationFromData && mProbe.duration &&
        std::isfinite(*mProbe.duration)) {
        // The file names no length and the player, reading it as it plays, reports only how far
        // it has read: the length is where the file's last packets end.
        seconds = mProbe.duration;
    } else if (playerReady()) {
        seconds = mPlayer->duration();
        if (!seconds || !std::isfinite(*seconds) || *seconds <= 0.0) {
            seconds =
                mProbe.ok && mProbe.duration ? mProbe.duration : std::optional<double>(kIndefiniteSeconds);
        }
    } else if (mMovieOpen && mProbe.ok && mProbe.duration && std::isfinite(*mProbe.duration)) {
        seconds = mProbe.duration;
    }
    if (!seconds) {
        return TimeCode(600, 600);
    }
    // The duration runs from the container's start, which may lie before the first picture.
    double end = std::max(0.0, *seconds + containerStartSeconds() - mediaStartSeconds());
    // A file cut short ends where its data does, whatever length its index states: past it the
    // picture stands on the last frame there is.
    if (const std::optional<double> cut = rawDataEnd()) {
        end = std::min(end, *cut);
    }
    TimeCode time;
    time.setTime(end);
    return time;
}

bool MpvMediaProvider::atMediaEnd()
{
    if (MediaProvider::atMediaEnd()) {
        return true;
    }
    // The last frame starts before the duration ends, so a medium that played to its end may
    // read a little less than its end: the player's end-of-file flag counts as well, unless a seek
    // is on its way elsewhere.
    return playerReady() && !seekInProgress() && !mPlayer->isPlayingBackward() && mPlayer->isEofReached();
}

void MpvMediaProvider::setRawCurrentTime(const TimeCode& time)
{
    if (!mPlayer || !mMovieOpen) {
        return;
    }
    // Steps asked before would have moved from a place this seek replaces.
    mStepsAfterSeeks = 0;
    // Past the data of a file cut short there is nothing to show: the clock stays with the last
    // frame shown rather than reading a time no frame has.
    if (const std::optional<double> cut = rawDataEnd(); cut && time.getSeconds() > *cut) {
        requestSeek(TimeCode::fromSeconds(*cut));
        return;
    }
    requestSeek(time);
}

void MpvMediaProvider::subSeek(const TimeCode& rawTime)
{
    if (!mPlayer) {
        // Nothing will complete it.
        cancelSeeks();
        return;
    }
    // Exact: the player shows the frame on screen at that time.
    mPlayer->seekExact(mediaStartSeconds() + rawTime.getSeconds());
}

// ---- transport primitives ----------------------------------------------------------------------

double MpvMediaProvider::subCurrentRate()
{
    // A played scan is a scan to the transport, as a scan that stands still between its seeks is:
    // it pauses on a toggle, and a change of the play rate only stores the rate.
    if (mScanPlays || !playerReady() || mPlayer->isPaused() || mPlayer->isEofReached()) {
        return 0.0;
    }
    const double speed = mPlayer->speed();
    return mPlayer->isPlayingBackward() ? -speed : speed;
}

void MpvMediaProvider::subPause()
{
    if (mPlayer) {
        mPlayer->pause();
    }
    endPlayedScan();
}

void MpvMediaProvider::subScanAt(double rate)
{
    if (!(rate > 0.0) || rate > kHighestPlayedScanRate || !mPlayer || !mMovieOpen || !playerReady()) {
        endPlayedScan();
        MediaProvider::subScanAt(rate);
        return;
    }
    // Silent, as a scan that stands still between its steps is.
    mPlayer->setMute(true);
    mScanPlays = true;
    if (mPlayer->isPlayingBackward()) {
        mPlayer->setPlayBackward(false);
    }
    QString error;
    if (!mPlayer->setSpeed(subPlayableRate(rate), &error)) {
        Logger::warning(QStringLiteral("media"), QStringLiteral("Scan rate refused: ") + error);
    }
    mPlayer->play();
}

void MpvMediaProvider::endPlayedScan()
{
    if (!mScanPlays) {
        return;
    }
    mScanPlays = false;
    if (mPlayer) {
        mPlayer->setMute(false);
    }
}

void MpvMediaProvider::updateScanPosition()
{
    if (mScanPlays) {
        return;
    }
    MediaProvider::updateScanPosition();
}

void MpvMediaProvider::subStop()
{
    subPause();
}

void MpvMediaProvider::subPlayAt(double rate)
{
    if (!mPlayer) {
        return;
    }
    endPlayedScan();
    // A rate of zero (or not a number) is never handed to the player: the medium stands still.
    if (!(std::fabs(rate) > 0.0) || !std::isfinite(rate)) {
        mPlayer->pause();
        return;
    }
    if (rate < 0.0) {
        if (!mPlayer->supportsReversePlay()) {
            mPlayer->pause();
            return;
        }
        mPlayer->setPlayBackward(true);
    } else if (mPlayer->isPlayingBackward()) {
        mPlayer->setPlayBackward(false);
    }
    QString error;
    if (!mPlayer->setSpeed(std::fabs(rate), &error)) {
        Logger::warning(QStringLiteral("media"), QStringLiteral("Play rate refused: ") + error);
    }
    mPlayer->play();
}

double MpvMediaProvider::subPlayableRate(double rate)
{
    if (!mPlayer) {
        return rate;
    }
    return std::clamp(rate, mPlayer->minimumSpeed(), mPlayer->maximumSpeed());
}

void MpvMediaProvider::subStep(qint64 direction)
{
    if (!mPlayer || !mMovieOpen || direction == 0) {
        return;
    }
    // A seek waiting here reaches the player only once the one it runs has landed, and would then
    // replace a step handed on now (the end of a scan leaves such a seek behind): the step waits
    // for the seeks and goes on from where the last one lands.
    if (seekInProgress()) {
        mStepsAfterSeeks += direction > 0 ? 1 : -1;
        return;
    }
    if (direction > 0) {
        mPlayer->frameStep();
    } else if (direction < 0) {
        mPlayer->frameBackStep();
    }
}

void MpvMediaProvider::issueStepsAfterSeeks()
{
    if (seekInProgress() || !mPlayer || !mMovieOpen) {
        return;
    }
    // The player runs its steps one at a time.
    for (; mStepsAfterSeeks > 0; --mStepsAfterSeeks) {
        mPlayer->frameStep();
    }
    for (; mStepsAfterSeeks < 0; ++mStepsAfterSeeks) {
        mPlayer->frameBackStep();
    }
}

// ---- volume ------------------------------------------------------------------------------------

qint64 MpvMediaProvider::getAudioVolume()
{
    if (!mPlayer) {
        return 0;
    }
    const double volume = mPlayer->volume();
    if (!(volume > 0.0)) {
        return 0;
    }
    if (volume > 100.0) {
        return 100;
    }
    return qint64(std::lround(volume));
}

void MpvMediaProvider::setAudioVolume(qint64 volume)
{
    if (!mPlayer) {
        return;
    }
    const double wanted = double(std::clamp<qint64>(volume, 0, 100));
    if (std::fabs(wanted - mPlayer->volume()) < 0.001) {
        return;
    }
    mPlayer->setVolume(wanted);
    notify(ProviderEventVolumeChanged);
}

// ---- still frames, release ---------------------------------------------------------------------

std::shared_ptr<const VideoFrameTimes> MpvMediaProvider::firstVideoFrameTimes() const
{
    // With more than one, the player's choice among them is its own.
    std::shared_ptr<const VideoFrameTimes> times;
    int pictures = 0;
    for (const MediaProbeInfo::Stream& stream : mProbe.streams) {
        if (isVideoStream(stream)) {
            times = stream.frameTimes;
            ++pictures;
        }
    }
    return pictures == 1 ? times : nullptr;
}

QImage MpvMediaProvider::getFrame(const TimeCode& time)
{
    return frameAtMediaSeconds(mediaStartSeconds() + time.getSeconds());
}

QImage MpvMediaProvider::getCurrentFrame()
{
    // While a seek runs or waits the clock reads its target, which is where the frame will be.
    if (!mPlayer || !playerReady() || seekInProgress() || pendingSeek()) {
        return MediaProvider::getCurrentFrame();
    }
    const std::optional<double> now = mPlayer->currentTime();
    if (!now || !std::isfinite(*now)) {
        return MediaProvider::getCurrentFrame();
    }
    // At its very end the player may read the end of the sound, a little past the last frame.
    const double start = mediaStartSeconds();
    return frameAtMediaSeconds(std::clamp(*now, start, start + rawEndTime().getSeconds()));
}

QImage MpvMediaProvider::frameAtMediaSeconds(double seconds)
{
    // A cover picture is no frame of the medium.
    if (mSource.isEmpty() || !mMovieOpen || !hasMediaCharacteristic(kCharacteristicVisual)) {
        return QImage();
    }
    if (!mFrameGenerator) {
        mFrameGenerator = mServices.makeGrabber(mSource, mIsUrl);
        if (!mFrameGenerator) {
            return QImage();
        }
        mFrameGenerator->setVideoFrameTimes(firstVideoFrameTimes());
    }
    QString error;
    return mFrameGenerator->frameAt(seconds, &error);
}

QObject* MpvMediaProvider::getMediaObject() const
{
    return mMovieOpen ? mPlayer.data() : nullptr;
}

void MpvMediaProvider::prepareForRelease()
{
    stopWebProbe();
    subStop();
    MediaProvider::prepareForRelease();
    mConnections = std::make_unique<QObject>();
    mStepsAfterSeeks = 0;
    mMovieOpen = false;
    mPlayer = nullptr;
    // The still-frame source holds a decoder of its own on the medium; a provider kept after its
    // pane (by a media inspector) gives no frames, so it need not keep that open.
    mFrameGenerator.reset();
}

// ---- attributes --------------------------------------------------------------------------------

bool MpvMediaProvider::hasMediaCharacteristic(const QString& characteristic) const
{
    const bool audible = characteristic == kCharacteristicAudible;
    const bool visual = characteristic == kCharacteristicVisual;
    if (!audible && !visual) {
        return false;
    }
    if (mProbe.ok) {
        return audible ? mProbe.hasAudio() : mProbe.hasVideo();
    }
    if (!playerReady()) {
        return false;
    }
    for (const MediaPlayer::Track& track : mPlayer->trackList()) {
        if (audible ? track.type == QLatin1String("audio") : isMovingPictureTrack(track)) {
            return true;
        }
    }
    return false;
}

std::optional<MediaTimeCodeRecord> MpvMediaProvider::timecodeRecord(const QString& text, double frameRate)
{
    static const QRegularExpression form(
        QStringLiteral("^(\\d+)[:.](\\d{1,2})[:.](\\d{1,2})([:;.,])(\\d{1,3})$"));
    const QRegularExpressionMatch match = form.match(text.trimmed());
    if (!match.hasMatch() || !(frameRate > 0.0) || !std::isfinite(frameRate) || frameRate > 1000.0) {
        return std::nullopt;
    }
    const qint64 hours = match.captured(1).left(6).toLongLong();
    const qint64 minutes = match.captured(2).toLongLong();
    const qint64 seconds = match.captured(3).toLongLong();
    const qint64 frames = match.captured(5).toLongLong();
    const qint64 quanta = qint64(std::lround(frameRate));
    if (quanta <= 0 || minutes > 59 || seconds > 59 || frames >= quanta) {
        return std::nullopt;
    }
    const bool drop = match.captured(4) != QLatin1String(":") && (quanta == 30 || quanta == 60);
    MediaTimeCodeRecord record;
    record.frameQuanta = quanta;
    record.tcFlag = drop ? MediaTimeCodeRecord::kDropFrameFlag : 0;
    record.timecode = text.trimmed();
    qint64 number = ((hours * 60 + minutes) * 60 + seconds) * quanta + frames;
    if (drop) {
        const qint64 totalMinutes = hours * 60 + minutes;
        const qint64 dropped = quanta == 30 ? 2 : 4;
        number -= dropped * (totalMinutes - totalMinutes / 10);
    }
    record.frameNumber = number;
    return record;
}

std::optional<MediaTimeCodeRecord> MpvMediaProvider::getTimecodeObject() const
{
    if (!mProbe.ok) {
        return std::nullopt;
    }
    const QString text = mProbe.timecode();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    std::optional<MediaTimeCodeRecord> record = timecodeRecord(text, mProbe.timecodeFrameRate());
    if (record && !mProbe.timecodeFrameDuration(&record->timeScale, &record->frameDuration)) {
        record->timeScale = 0;
        record->frameDuration = 0;
    }
    return record;
}

QString MpvMediaProvider::getTrackFormat(const MediaProbeInfo::Stream& stream)
{
    QString code = stream.codecTag;
    if (code.isEmpty()) {
        code = MediaFormats::fourCCForCodecName(stream.codecName);
    }
    if (code.isEmpty()) {
        return stream.codecName == QLatin1String("unknown") ? QString() : stream.codecName;
    }
    return MediaFormats::getFourCCName(code);
}

bool MpvMediaProvider::videoTracksDisabled() const
{
    if (!playerReady()) {
        return false;
    }
    for (const MediaPlayer::Track& track : mPlayer->trackList()) {
        if (isMovingPictureTrack(track) && track.selected) {
            return false;
        }
    }
    return true;
}

void MpvMediaProvider::updateAttributes()
{
    resetAttributes();
    if (!mMovieOpen || !mPlayer) {
        return;
    }
    const bool audible = hasMediaCharacteristic(kCharacteristicAudible);
    const bool visual = hasMediaCharacteristic(kCharacteristicVisual);
    const std::optional<MediaTimeCodeRecord> timecode = getTimecodeObject();
    const bool hasTimecode = timecode.has_value();

    MediaAttributes& record = mutableAttrs();
    record.provider = QStringLiteral("mpv");
    record.hasAudio = audible;
    record.hasVideo = visual;
    record.canGetVideoFrame = visual;

    const QSize size = mPlayer->videoSize();
    record.width = size.width();
    record.height = visual && videoTracksDisabled() ? 0 : size.height();

    record.canGetPosition = true;
    record.canSetPosition = true;
    record.canPlayVariableRate = true;
    record.canLockPitch = true;
    record.canPause = true;
    record.canPlay = true;
    record.canStop = true;
    // A URL is not probed; its timing is taken as the player reports it.
    record.hasPreciseTiming = mProbe.ok ? mProbe.preciseTiming : true;
    record.canFastForward = true;
    // Backward play only where the player runs it smoothly; otherwise rewind and review are
    // emulated by seeks (the transport does that whenever the position can be set).
    const bool reverse = playerReady() && mPlayer->supportsReversePlay();
    record.canPlayBackwards = reverse;
    record.canRewind = reverse;
    record.canStep = visual;
    record.canStepBack = visual;

    const bool fromBWF = updateBWFAttributes();
    if (!fromBWF) {
        record.hasEmbeddedTimecode = hasTimecode;
        if (hasTimecode) {
            TimeCode start;
            start.setTime(*timecode);
            record.embeddedStartTime = start;
            record.embeddedSourceName.clear();
            record.embeddedFrameRate = TimeCode::AVTimeCodeFrameRate(&*timecode);
            if (record.embeddedFrameRate == -1) {
                record.embeddedRateNotHeld = TimeCode::timecodeTrackRateName(&*timecode);
            }
        }
    }

    updateTrackAttributes();
    updateDisplayMessage();

    const MediaAttributes& done = attrs();
    if ((hasTimecode || fromBWF) && mMedia->useEmbeddedTimecode && done.embeddedStartTime) {
        mStartTime = done.embeddedStartTime->clone();
    } else {
        TimeCode start;
        start.setTime(std::isfinite(mMedia->start) ? mMedia->start : 0.0);
        mStartTime = start;
    }
}

void MpvMediaProvider::updateTrackAttributes()
{
    MediaAttributes& record = mutableAttrs();
    qint64 audioBytes = 0;
    qint64 videoBytes = 0;
    qint64 otherBytes = 0;
    double audioRate = 0.0;
    double videoRate = 0.0;
    auto setSize = [&record](int width, int height, double rotation) {
        // A quarter turn swaps the sides.
        const qint64 turns = qint64(std::lround(rotation / 90.0));
        const bool swapped = (turns % 2) != 0;
        record.width = std::abs(swapped ? height : width);
        record.height = std::abs(swapped ? width : height);
    };

    if (mProbe.ok) {
        for (const MediaProbeInfo::Stream& stream : mProbe.streams) {
            if (stream.type == QLatin1String("audio")) {
                audioBytes += stream.dataSize;
                audioRate += double(stream.bitRate);
                record.audioFormat = getTrackFormat(stream);
                record.audioHertz = stream.sampleRate;
            } else if (isVideoStream(stream)) {
                videoBytes += stream.dataSize;
                videoRate += double(stream.bitRate);
                record.videoFormat = getTrackFormat(stream);
                record.videoFrameRate = stream.frameRate;
                setSize(stream.width, stream.height, stream.rotation);
            } else {
                otherBytes += stream.dataSize;
            }
        }
    } else if (playerReady()) {
        for (const MediaPlayer::Track& track : mPlayer->trackList()) {
            MediaProbeInfo::Stream stream;
            stream.codecName = track.codec;
            if (track.type == QLatin1String("audio")) {
                audioRate += double(track.bitRate);
                record.audioFormat = getTrackFormat(stream);
                record.audioHertz = track.sampleRate;
            } else if (isMovingPictureTrack(track)) {
                videoRate += double(track.bitRate);
                record.videoFormat = getTrackFormat(stream);
                record.videoFrameRate = track.fps;
                setSize(track.width, track.height, 0.0);
            }
        }
    } else {
        return;
    }
    record.dataSize = audioBytes + videoBytes + otherBytes;
    record.audioRate = audioRate;
    record.videoRate = videoRate;
}

void MpvMediaProvider::updateDisplayMessage()
{
    MovieMessageCanvas* canvas = mMessageCanvas.get();
    if (canvas == nullptr) {
        return;
    }
    const MediaAttributes& record = attrs();
    bool show = true;
    if (loadState() == LoadStateLoading) {
        canvas->setMessage(QStringLiteral("Loading media..."));
        canvas->setIcon(MediaIcons::named(QStringLiteral("mediaTimerIcon")));
    } else if (record.hasAudio && !record.hasVideo) {
        canvas->setMessage(QStringLiteral("Audio-only source"));
        canvas->setIcon(MediaIcons::named(QStringLiteral("mediaAudioIcon")));
    } else if (record.hasAudio && record.hasVideo && videoTracksDisabled()) {
        canvas->setMessage(QStringLiteral("Video track disabled"));
        canvas->setIcon(MediaIcons::named(QStringLiteral("mediaAudioIcon")));
    } else {
        show = false;
    }
    if (canvas->isCanvasVisible() != show) {
        canvas->setCanvasVisible(show);
    }
}
