/*
 * Supplies the behaviour that media providers share, with defaults for a medium that shows and
 * plays nothing. Times come in two kinds, raw ones counted on the medium and adjusted ones shifted
 * by the start time. Commands enter as numbers and are turned into transport operations, which
 * check the attribute record, announce the new state and then drive the medium through the sub...
 * hooks. Reading the state can itself stop a transport that has reached an end. Seeks run one at a
 * time with at most one waiting, and scans can be emulated by repeated position changes. Changes
 * are broadcast as event codes.
 */
#include "media/MediaProvider.h"

#include "core/Globals.h"
#include "core/Logger.h"
#include "core/MessageTypes.h"
#include "core/ZDK_Message.h"
#include "document/MediaReference.h"
#include "media/ImpreciseTiming.h"
#include "media/RemoteCommandIds.h"
#include "media/SystemBeep.h"
#include "timecode/FrameLabel.h"
#include "timecode/SaturatingMath.h"

#include <QFileInfo>
#include <QIcon>
#include <QLocale>
#include <QMimeDatabase>
#include <QRegularExpression>

#include <cmath>

namespace {
const QString kCategory = QStringLiteral("media");
} // namespace

// A null reference is replaced by an undefined one here and in updateMediaReference, so mMedia can
// be used without a null check.
MediaProvider::MediaProvider(std::shared_ptr<MediaReference> media)
    : mMedia(media ? std::move(media)
                   : std::make_shared<MediaReference>(MediaReference::newUndefinedReference(std::nullopt))),
      mAttrs(std::make_shared<MediaAttributes>()), mClock(MediaClock::system())
{
}

MediaProvider::~MediaProvider() = default;

// ---- times -----------------------------------------------------------------------------------

TimeCode MediaProvider::adjustedCurrentTime()
{
    return rawToAdjustedTime(rawCurrentTime());
}

// Labels the frame on screen when the provider knows it, otherwise the current moment. The frame's
// bounds are raw seconds, so the start time is added to both. With a start of 3600 s, a frame at
// 2.00 s is labelled from 3602.00 s. The source is copied from the clock reading because the label
// is built anew.
TimeCode MediaProvider::adjustedLabelTime(qint64 rate)
{
    const TimeCode clock = adjustedCurrentTime();
    TimeCode label;
    if (const std::optional<ShownFrame> frame = rawShownFrame()) {
        const double offset = mStartTime.getSeconds();
        label = FrameLabel::ofShownFrame(
            frame->start + offset, frame->end ? std::optional<double>(*frame->end + offset) : std::nullopt,
            rate);
    } else {
        label = FrameLabel::ofMoment(clock.getSeconds(), rate);
    }
    label.setSource(clock.getSource());
    return label;
}

TimeCode MediaProvider::adjustedEndTime()
{
    return rawToAdjustedTime(rawEndTime());
}

TimeCode MediaProvider::adjustedStartTime()
{
    return rawToAdjustedTime(rawStartTime());
}

// The inverse of rawToAdjustedTime. Both work on a clone, so the caller's time stays as it was.
TimeCode MediaProvider::adjustedToRawTime(const TimeCode& time)
{
    TimeCode result = time.clone();
    result.subtract(mStartTime);
    return result;
}

TimeCode MediaProvider::rawToAdjustedTime(const TimeCode& time)
{
    TimeCode result = time.clone();
    result.add(mStartTime);
    return result;
}

// The defaults describe a medium that stands at 0 and lasts 2,160,000 / 600 = 3600 seconds, one
// hour.
TimeCode MediaProvider::rawCurrentTime()
{
    return TimeCode(0, 600);
}

TimeCode MediaProvider::rawEndTime()
{
    return TimeCode(2'160'000, 600);
}

TimeCode MediaProvider::rawStartTime()
{
    return TimeCode(0, 600);
}

// The time is first moved to the day on which the medium has it and only then made raw, since the
// day search compares with adjusted start and end times.
void MediaProvider::setAdjustedCurrentTime(const TimeCode& time)
{
    setRawCurrentTime(adjustedToRawTime(adjustedTimeOnMedia(time)));
}

// Finds a time of day on a timeline that runs past midnight. With a start of 23:00, an end of
// 25:00 and a day of 86400 s, 00:30 gives ceil((82800 - 1800) / 86400) = 1 day and becomes 24:30.
// For 02:00 the result would be 26:00, past the end, so the time comes back unchanged.
TimeCode MediaProvider::timeOnMediaDays(const TimeCode& time, const TimeCode& start, const TimeCode& end,
                                        qint64 rate)
{
    TimeCode day;
    day.setFields(rate, 24, 0, 0, 0, false);
    const double daySeconds = day.getSeconds();
    // A timeline longer than a day could mean either day.
    if (time.compare(start) >= 0 || end.getSeconds() - start.getSeconds() > daySeconds)
        return time;
    // The first day on which the time is not before the start.
    const double days = std::ceil((start.getSeconds() - time.getSeconds()) / daySeconds);
    // Checked before the cast below, because converting a non-finite or huge double to qint64 is
    // undefined.
    if (!std::isfinite(days) || days > 1000.0)
        return time;
    TimeCode later = time.clone();
    later.add(TimeCode(SaturatingMath::satMul(day.units(), qint64(days)), day.base()));
    return later.compare(end) <= 0 ? later : time;
}

TimeCode MediaProvider::adjustedTimeOnMedia(const TimeCode& time)
{
    return timeOnMediaDays(time, adjustedStartTime(), adjustedEndTime(), mTranscriptFrameRate);
}

// Does nothing here: the default medium has no position to move.
void MediaProvider::setRawCurrentTime(const TimeCode& time)
{
    Q_UNUSED(time);
}

// ---- load state ------------------------------------------------------------------------------

void MediaProvider::setLoadState(qint64 state)
{
    // Remembered before mLoadState is overwritten, since the last step needs it. The load-changed
    // event goes out on every call, but the loaded event only on the step into the ready state, so
    // repeated ready reports do not announce loading twice.
    const bool changed = state != mLoadState;
    if (changed) {
        Logger::debug(kCategory, QStringLiteral("Changing media load state to ") + QString::number(state));
        mLoadState = state;
    }
    if (state == LoadStateFailed) {
        // No completion will come for a medium that failed; later seeks must not wait for one.
        cancelSeeks();
    }
    // Runs before the events, so that listeners find the attributes already updated for the new
    // state.
    updateAttributes();
    notify(ProviderEventLoadChanged);
    if (changed && state == LoadStateReady) {
        notify(ProviderEventLoaded);
    }
}

// The default has nothing to wait for and is ready at the first check. Calling it again repeats
// only the load-changed event.
void MediaProvider::checkLoadProgress()
{
    setLoadState(LoadStateReady);
}

// The notice is keyed by the medium's hash, not by this provider object.
void MediaProvider::checkImpreciseTiming(QObject* window)
{
    if (!attrs().hasPreciseTiming) {
        ImpreciseTiming::notifyUserOnce(mMedia->hashKey(), window);
    }
}

// ---- messages, icons -------------------------------------------------------------------------

QString MediaProvider::getStatus() const
{
    return mLoadState == LoadStateReady ? QString() : mLoadMessage;
}

void MediaProvider::setDisplayIcon(const QImage& icon)
{
    mDisplayIcon = icon;
}

// Sent as a load change although the load state stays the same, so listeners to that event learn
// of the new text. Setting the icon alone announces nothing.
void MediaProvider::setDisplayMessage(const QString& message)
{
    mDisplayMessage = message;
    notify(ProviderEventLoadChanged);
}

void MediaProvider::setType(const QString& type)
{
    mType = type;
}

void MediaProvider::setIcons(const QImage& small, const QImage& large)
{
    mSmallIcon = small;
    mLargeIcon = large;
}

// Tries the theme's icon for the exact type, then its generic one. If both are missing, null
// images replace the old icons, so those of an earlier medium do not stay behind.
void MediaProvider::setIconsFromMimeName(const QString& fileName, bool byExtensionOnly)
{
    const QMimeDatabase database;
    const QMimeType mime = byExtensionOnly ? database.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension)
                                           : database.mimeTypeForFile(fileName);
    QIcon icon = QIcon::fromTheme(mime.iconName());
    if (icon.isNull()) {
        icon = QIcon::fromTheme(mime.genericIconName());
    }
    if (icon.isNull()) {
        setIcons(QImage(), QImage());
        return;
    }
    setIcons(icon.pixmap(16, 16).toImage(), icon.pixmap(48, 48).toImage());
}

// Here the file itself may be examined, because the default matching of QMimeDatabase can look at
// content as well as the name.
void MediaProvider::setIconFromFile(const QString& path)
{
    if (path.isEmpty()) {
        setIcons(QImage(), QImage());
        return;
    }
    setIconsFromMimeName(path, false);
}

void MediaProvider::setIconFromExtension(const QString& text)
{
    // The icon of a type is found from a name alone: no file is made for it, and the text (a URL
    // from the document) is never joined into a path.
    const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
    // Takes what follows the last dot: "clip.mp3" gives "mp3" and is looked up as "media.mp3".
    // "clip.mp3?x=1" gives "mp3?x=1", which the pattern refuses, so the bare name "media" is used.
    QString extension = dot < 0 ? QString() : text.mid(dot + 1);
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]{1,16}$"));
    if (!plain.match(extension).hasMatch()) {
        extension.clear();
    }
    setIconsFromMimeName(extension.isEmpty() ? QStringLiteral("media") : QStringLiteral("media.") + extension,
                         true);
}

// ---- still frames ----------------------------------------------------------------------------

QImage MediaProvider::getCurrentFrame()
{
    // getFrame takes raw time, so the raw position is passed without the start time.
    return getFrame(rawCurrentTime());
}

// A null image means that there is no picture; this default has none for any time.
QImage MediaProvider::getFrame(const TimeCode& time)
{
    Q_UNUSED(time);
    return QImage();
}

// ---- life ------------------------------------------------------------------------------------

void MediaProvider::prepareForRelease()
{
    // Forgets the waiting seek too, so a completion that arrives late does not start another one.
    cancelSeeks();
}

void MediaProvider::updateMediaReference(std::shared_ptr<MediaReference> media)
{
    mMedia = media ? std::move(media)
                   : std::make_shared<MediaReference>(MediaReference::newUndefinedReference(std::nullopt));
    updateAttributes();
}

// A hook that runs after each load state report and each change of the media reference.
void MediaProvider::updateAttributes() {}

// Puts a new record in place instead of clearing the old one, so code that still holds the old
// pointer, as doCommand does, can go on reading it.
void MediaProvider::resetAttributes()
{
    mAttrs = std::make_shared<MediaAttributes>();
}

void MediaProvider::notify(qint64 code)
{
    Globals::broadcaster().broadcastMessage(
        ZDK_Message::create(this, MessageTypes::MediaProviderEvent, QVariantList{code}));
}

// Null selects the system clock, so mClock is never null when seeks, scans or the mute memory read
// it.
void MediaProvider::setClock(std::shared_ptr<MediaClock> clock)
{
    mClock = clock ? std::move(clock) : MediaClock::system();
}

// ---- Broadcast WAV ---------------------------------------------------------------------------

void MediaProvider::loadBWFInfo(const QString& path)
{
    // The name decides whether the file is parsed at all. A failed parse leaves any information
    // loaded earlier in place.
    if (!BWF_Info::isBroadcastWavName(QFileInfo(path).fileName())) {
        return;
    }
    std::unique_ptr<BWF_Info> info = BWF_Info::parseWAV(path);
    if (info) {
        mBWF = std::move(info);
    }
}

// True only when the file gave a start time. The descriptive entries are written even when the
// result is false, so false does not mean that the record is unchanged.
bool MediaProvider::updateBWFAttributes()
{
    if (!mBWF) {
        return false;
    }
    MediaAttributes& record = mutableAttrs();
    const QLocale locale = QLocale::system();
    record.extraAttributes.insert(QStringLiteral("BWF Description"), mBWF->Description);
    // A missing date still gets its entry, with empty text; the same holds for the time below.
    record.extraAttributes.insert(QStringLiteral("BWF Origination Date"),
                                  mBWF->OriginationDate
                                      ? locale.toString(mBWF->OriginationDate->date(), QLocale::LongFormat)
                                      : QString());
    record.extraAttributes.insert(QStringLiteral("BWF Origination Time"),
                                  mBWF->OriginationDate
                                      ? locale.toString(mBWF->OriginationDate->time(), QLocale::LongFormat)
                                      : QString());
    record.extraAttributes.insert(QStringLiteral("BWF Origination Reference"), mBWF->OriginatorReference);
    record.extraAttributes.insert(QStringLiteral("BWF Version"), mBWF->Version);
    record.extraAttributes.insert(QStringLiteral("BWF Coding History"),
                                  QString::fromLatin1(mBWF->CodingHistory));

    const std::optional<TimeCode> start = mBWF->startTime();
    if (!start) {
        return false;
    }
    record.hasEmbeddedTimecode = true;
    record.embeddedStartTime = *start;
    record.embeddedSourceName.clear();
    record.embeddedFrameRate = -1;
    return true;
}

// ---- asynchronous seeks ----------------------------------------------------------------------

void MediaProvider::requestSeek(const TimeCode& rawTime)
{
    // A request during a running seek only replaces the one that waits. If 1 s is being sought and
    // 2 s and then 3 s are asked for, 2 s is forgotten and 3 s starts when the first seek
    // completes. Each parked request is reported as dropped, even one that runs later.
    if (mSeekInProgress) {
        mPendingSeek = rawTime;
        Globals::broadcaster().seekDropped();
        return;
    }
    // All bookkeeping is set before subSeek, because a medium that completes at once may call
    // seekComplete from inside it.
    mSeekInProgress = true;
    mSeekStartTime = mClock->microseconds();
    mSeekTarget = rawTime;
    subSeek(rawTime);
}

// Must be called once the medium ends a seek, finished or not; until then each new request only
// waits.
void MediaProvider::seekComplete(bool finished)
{
    if (!finished) {
        Globals::broadcaster().seekDropped();
    }
    if (mSeekInProgress) {
        // Microseconds to seconds: 250,000 is reported as 0.25. A completion with no seek running,
        // for instance after cancelSeeks, has no valid start time and is not measured.
        Globals::broadcaster().seekCompleted((mClock->microseconds() - mSeekStartTime) / 1'000'000.0);
    }
    mSeekInProgress = false;
    mSeekStartTime = 0.0;
    mSeekTarget.reset();
    if (mPendingSeek) {
        // Copied and cleared before the call, so the new seek starts with an empty waiting place.
        // The flag is already down, otherwise requestSeek would park it again.
        const TimeCode next = *mPendingSeek;
        mPendingSeek.reset();
        requestSeek(next);
    }
}

// Clears only the bookkeeping; the medium is not told to abandon a seek it has begun.
void MediaProvider::cancelSeeks()
{
    mSeekInProgress = false;
    mSeekStartTime = 0.0;
    mSeekTarget.reset();
    mPendingSeek.reset();
}

// ---- volume and mute -------------------------------------------------------------------------

void MediaProvider::setVolume(qint64 volume, bool remember)
{
    // Volume 0 and mute are the same state here. Callers that mute or unmute pass false for
    // remember, so that the volume to restore is not overwritten.
    volume = std::clamp<qint64>(volume, 0, 100);
    mMuted = volume == 0;
    if (remember) {
        setUnmutedVolume(volume);
    }
    setAudioVolume(volume);
}

qint64 MediaProvider::getVolume()
{
    return mMuted ? 0 : getAudioVolume();
}

// Counts from the shown volume, which is 0 while muted: +10 on a muted medium gives 10 and ends
// the mute.
void MediaProvider::changeVolume(qint64 delta)
{
    setVolume(getVolume() + delta, true);
}

void MediaProvider::toggleMute()
{
    if (mMuted) {
        setVolume(unmutedVolume(), false);
        return;
    }
    // The volume heard now is certain to be the one to restore, so it becomes known at once and a
    // waiting candidate is dropped.
    const qint64 current = getAudioVolume();
    if (current > 0) {
        mKnownUnmutedVolume = current;
        mPossibleUnmutedVolumeTime = -1;
    }
    setVolume(0, false);
}

// A volume becomes the one to restore only after it has stood for 60 ticks. Reading it promotes a
// candidate that has become old enough.
qint64 MediaProvider::unmutedVolume()
{
    // -1 marks "no candidate"; any tick count, 0 included, is a real time.
    if (mPossibleUnmutedVolumeTime >= 0 && mClock->ticks() - mPossibleUnmutedVolumeTime >= 60) {
        mKnownUnmutedVolume = mPossibleUnmutedVolume;
        mPossibleUnmutedVolumeTime = -1;
    }
    return mKnownUnmutedVolume;
}

// Keeps the passing values of a slider drag out of the mute memory. If 80 has stood for 100 ticks
// and the slider goes 50, 20, 0 within 60 ticks, then 50 confirms 80, 20 replaces 50 as candidate,
// and 0 drops 20. Unmuting gives 80.
void MediaProvider::setUnmutedVolume(qint64 volume)
{
    const qint64 now = mClock->ticks();
    const qint64 elapsed = now - mPossibleUnmutedVolumeTime;
    bool confirmed = false;
    if (mPossibleUnmutedVolumeTime >= 0 && elapsed >= 60) {
        mKnownUnmutedVolume = mPossibleUnmutedVolume;
        mPossibleUnmutedVolumeTime = -1;
        confirmed = true;
    }
    if (volume != 0) {
        mPossibleUnmutedVolume = volume;
        mPossibleUnmutedVolumeTime = now;
    } else if (!confirmed) {
        // Reaching 0 within a second of the last volume: the one before it is restored.
        mPossibleUnmutedVolumeTime = -1;
    }
}

// ---- transport: commands ---------------------------------------------------------------------

void MediaProvider::doCommand(const RemoteCommand& command)
{
    namespace Id = RemoteCommandIds;
    // The skip, rate and volume cases check the attribute record here; the do... operations called
    // by the others make their own checks.
    const qint64 id = command.getCommand();
    Logger::debug(kCategory, QStringLiteral("doCommand: ") + QString::number(id));
    // Its meaning depends on the command: seconds for the skips and the toggle, a rate for custom
    // play, cue and review, a volume or a change of it for the volume commands.
    const double p0 = command.getParamAsNumber(0);
    // Held for the whole command: a listener may make the provider replace its record.
    const std::shared_ptr<const MediaAttributes> record = mAttrs;
    const MediaAttributes& a = *record;
    switch (id) {
    case Id::Stop:
        doStop();
        break;
    case Id::Pause:
        doPause();
        break;
    case Id::TogglePauseAndPlay:
        doToggle(p0);
        break;
    case Id::SkipBackToggleCombination:
        doSkipBackToggle(command);
        break;
    case Id::SkipBack:
        if (a.canSetPosition) {
            offsetCurrentTime(-p0);
        }
        break;
    case Id::PlayUntilReleased:
    // Both start in the same way; only the release, handled in doCommandReleased, sets them apart.
    case Id::Play:
        doPlay(1, mPlayRate);
        break;
    case Id::SkipForward:
        if (a.canSetPosition) {
            offsetCurrentTime(p0);
        }
        break;
    case Id::FastForward:
        doPlayFast(1);
        break;
    case Id::AdvanceOneFrame:
        doStep(1);
        break;
    case Id::PlayAtCustomRate:
        doVariablePlay(1, p0);
        break;
    case Id::JumpToEnd:
        doEndPoint(1);
        break;
    case Id::Cue:
        doCueReview(1, p0);
        break;
    case Id::PlayBackwards:
        doPlay(-1, mPlayRate);
        break;
    case Id::Rewind:
        doPlayFast(-1);
        break;
    case Id::RewindOneFrame:
        doStep(-1);
        break;
    case Id::PlayBackwardsAtCustomRate:
        doVariablePlay(-1, p0);
        break;
    case Id::JumpToBeginning:
        doEndPoint(-1);
        break;
    case Id::Review:
        doCueReview(-1, p0);
        break;
    case Id::SetPlayRate:
        if (a.canPlayVariableRate) {
            setPlayRate(p0);
        }
        break;
    case Id::SetVolume:
        // Through the mute memory, so that the volume shown is the volume heard.
        if (a.hasAudio && std::isfinite(p0)) {
            // Clamped while still a double, since casting an out-of-range value to qint64 is
            // undefined. The limits lie one outside the real range and setVolume does the rest:
            // 250 becomes 101 and then 100.
            setVolume(qint64(std::clamp(p0, -1.0, 101.0)), true);
        }
        break;
    case Id::ChangePlayRate:
        if (a.canPlayVariableRate) {
            // A sum of zero or below is ignored by setPlayRate, so stepping down cannot bring play
            // to a standstill.
            setPlayRate(getPlayRate() + p0);
        }
        break;
    case Id::ChangeVolume:
        if (a.hasAudio && std::isfinite(p0)) {
            setVolume(qint64(std::clamp(double(getVolume()) + p0, -1.0, 101.0)), true);
        }
        break;
    case Id::Mute:
        if (a.hasAudio) {
            toggleMute();
        }
        break;
    default:
        SystemBeep::beep();
        break;
    }
}

void MediaProvider::doCommandReleased(const RemoteCommand& command)
{
    const qint64 id = command.getCommand();
    Logger::debug(kCategory, QStringLiteral("release command: ") + QString::number(id));
    if (id == RemoteCommandIds::PlayUntilReleased) {
        doPause();
        // The pause comes first, so the step back starts from the place where play ended.
        const double back = command.getParamAsNumber(0);
        if (attrs().canSetPosition && back != 0.0) {
            offsetCurrentTime(-back);
        }
    } else if (id == RemoteCommandIds::Cue || id == RemoteCommandIds::Review) {
        // A cue stopped at the media end, or replaced while held, is not undone.
        if (state().logicalState() == id && mPriorTransportState) {
            // The state from before the cue is replayed as an ordinary command and so passes the
            // same attribute checks.
            doCommand(mPriorTransportState->restoreCommand());
        }
    }
}

void MediaProvider::doSkipBackToggle(const RemoteCommand& command)
{
    if (command.getParamAsNumber(1) == 1.0) {
        // Read before the toggle pauses the medium. A rate of zero is not stored, so a press on a
        // resting medium keeps the last useful rate.
        const double rate = subCurrentRate();
        if (rate != 0.0) {
            mSkipRate = rate;
        }
        doToggle(0.0);
        return;
    }
    if (attrs().canSetPosition) {
        offsetCurrentTime(-command.getParamAsNumber(0));
    }
    // Forward again at the speed the first press paused; without a usable record, at the play
    // rate, so that a repeated press never asks for a standstill.
    double rate = std::fabs(mSkipRate);
    if (!std::isfinite(rate) || ratesMatch(rate, 0.0)) {
        rate = mPlayRate;
    }
    doVariablePlay(1, rate);
}

// ---- transport: state ------------------------------------------------------------------------

MediaState MediaProvider::state()
{
    // Not a plain getter: it may stop the transport and broadcast that change before it returns.
    checkPlayState();
    return mState;
}

void MediaProvider::setState(const MediaState& state)
{
    // An equal state is not announced again. Otherwise mState is assigned before the event, so a
    // listener that asks during the broadcast gets the new state.
    if (state.matches(mState)) {
        return;
    }
    Logger::debug(kCategory, QStringLiteral("state change: ") + state.toString());
    mState = state;
    notify(ProviderEventStateChanged);
}

bool MediaProvider::enterState(const MediaState& state)
{
    setState(state);
    // A listener reads the state inside the announcement, and that read may already have stopped
    // the transport at an end (backward play asked at the start, a cue at the end). The medium
    // must not then be set moving behind a stopped transport.
    return mState.matches(state);
}

TimeCode MediaProvider::transportPosition()
{
    // While a seek is outstanding the medium still reads its old place; the transport decides by
    // where it has been asked to go, so that Play at the end is not stopped by the old reading
    // and a second skip goes on from the first one's target.
    if (mPendingSeek) {
        return *mPendingSeek;
    }
    if (mSeekInProgress && mSeekTarget) {
        return *mSeekTarget;
    }
    return rawCurrentTime();
}

bool MediaProvider::atMediaEnd()
{
    // At or past: a running stopwatch or a real medium seldom reads its end exactly at a check.
    return transportPosition().compare(rawEndTime()) >= 0;
}

bool MediaProvider::atMediaStart()
{
    return transportPosition().compare(rawStartTime()) <= 0;
}

void MediaProvider::checkPlayState()
{
    if (mState.isForwardState()) {
        if (atMediaEnd()) {
            doStop();
        }
    } else if (mState.isBackwardState()) {
        if (atMediaStart()) {
            doStop();
        }
    }
}

// Lets forward play at the end begin again from the start. Without it the next state check would
// stop the transport at once.
void MediaProvider::resetIfAtEnd()
{
    if (atMediaEnd()) {
        setRawCurrentTime(rawStartTime());
    }
}

// The tolerance absorbs rounding: 1.0 and 1.0005 count as equal, 1.0 and 1.01 do not.
bool MediaProvider::ratesMatch(double a, double b)
{
    return std::fabs(a - b) < 0.001;
}

void MediaProvider::offsetCurrentTime(double seconds)
{
    // Counts from where the transport is headed, not from what the medium reads, and stays within
    // the medium: 5 s back from 3 s gives -2 s and is set to a start of 0.
    TimeCode target = transportPosition().clone();
    target.setTime(target.getSeconds() + seconds);
    const TimeCode start = rawStartTime();
    const TimeCode end = rawEndTime();
    if (target.compare(start) < 0) {
        target = start;
    } else if (target.compare(end) > 0) {
        target = end;
    }
    setRawCurrentTime(target);
}

void MediaProvider::scrubTo(const TimeCode& time)
{
    setAdjustedCurrentTime(time);
}

// ---- transport: operations -------------------------------------------------------------------

void MediaProvider::badDirection(const QString& operation, qint64 direction)
{
    Logger::warning(kCategory, operation + QStringLiteral(" called with unknown direction: ") +
                                   QString::number(direction));
}

void MediaProvider::doStop()
{
    if (attrs().canStop) {
        // The state is announced before the medium is told, so a listener already reads Stop while
        // subStop has yet to run. doPause keeps the same order.
        setState(MediaState(MediaState::TransportStop, 0.0));
        subStop();
    }
}

void MediaProvider::doPause()
{
    if (attrs().canPause) {
        setState(MediaState(MediaState::TransportPause, 0.0));
        subPause();
    }
}

void MediaProvider::doPlay(qint64 direction, double rate)
{
    // The sign of the rate is discarded; direction alone decides which way the medium runs.
    const double r = std::fabs(rate);
    // Play taken up from a scan goes on from the seek the scan has running. One that waits behind
    // it, back against the play's direction (a backward scan leaves one on a busy machine), would
    // only hold the play up for a second seek and then take it back.
    if (mState.isScanning() && mPendingSeek && mSeekTarget && (direction == 1 || direction == -1) &&
        mPendingSeek->compare(*mSeekTarget) * direction < 0) {
        // Example: a backward scan is seeking 10 s and 9 s waits. For forward play the comparison
        // is negative, so 9 s is dropped and play goes on from 10 s.
        mPendingSeek.reset();
    }
    if (direction == 1) {
        if (attrs().canPlay) {
            resetIfAtEnd();
            if (enterState(MediaState(MediaState::TransportPlayForward, r))) {
                subPlayAt(r);
            }
            // Kept even when the transport was stopped during the announcement. setPlayRate uses
            // it to restart play in the same direction.
            mPlayDirection = 1;
        }
    } else if (direction == -1) {
        if (attrs().canPlayBackwards) {
            if (enterState(MediaState(MediaState::TransportPlayBackwards, r))) {
                subPlayAt(-r);
            }
            mPlayDirection = -1;
        }
    } else {
        badDirection(QStringLiteral("doPlay"), direction);
    }
}

void MediaProvider::doVariablePlay(qint64 direction, double rate)
{
    if (!attrs().canPlayVariableRate) {
        rate = 1.0;
    }
    // A rate of zero or below would show Play while nothing moves: play at the play rate.
    if (!(rate > 0.0) || !std::isfinite(rate)) {
        // The negated comparison also catches NaN, for which every ordered comparison is false.
        rate = mPlayRate;
    }
    setPlayRate(rate);
    // The play rate now holds the rate that the medium plays.
    doPlay(direction, mPlayRate);
}

void MediaProvider::doPlayFast(qint64 direction)
{
    const double fast = attrs().fastPlayRate;
    if (direction == 1) {
        // Being able to set the position is enough, because a scan can be emulated by seeks. The
        // state carries the rate without a sign, and subScanAt gets the signed one.
        if (attrs().canFastForward || attrs().canSetPosition) {
            resetIfAtEnd();
            if (enterState(MediaState(MediaState::TransportFastForward, fast))) {
                subScanAt(fast);
            }
        }
    } else if (direction == -1) {
        if (attrs().canRewind || attrs().canSetPosition) {
            if (enterState(MediaState(MediaState::TransportRewind, fast))) {
                subScanAt(-fast);
            }
        }
    } else {
        badDirection(QStringLiteral("doPlayFast"), direction);
    }
}

void MediaProvider::doCueReview(qint64 direction, double rate)
{
    // Taken before the new state is entered, for doCommandReleased to restore. It goes through
    // state(), so a transport already at its end is remembered as stopped if it can stop.
    mPriorTransportState = state();
    if (direction == 1) {
        if (attrs().canFastForward || attrs().canSetPosition) {
            if (enterState(MediaState(MediaState::TransportCue, rate))) {
                subScanAt(rate);
            }
        }
    } else if (direction == -1) {
        if (attrs().canRewind || attrs().canSetPosition) {
            if (enterState(MediaState(MediaState::TransportReview, rate))) {
                subScanAt(-rate);
            }
        }
    } else {
        badDirection(QStringLiteral("doCueReview"), direction);
    }
}

void MediaProvider::doStep(qint64 direction)
{
    // Stepping works from a pause; a transport already paused is not paused again.
    if (mState.logicalState() != MediaState::TransportPause) {
        doPause();
    }
    if (direction == 1) {
        if (attrs().canStep) {
            subStep(1);
        }
    } else if (direction == -1) {
        if (attrs().canStepBack) {
            subStep(-1);
        }
    } else {
        badDirection(QStringLiteral("doStep"), direction);
    }
}

void MediaProvider::doToggle(double backupSeconds)
{
    // Read first, since this may stop a transport that has run to its end, and the choices below
    // depend on the outcome.
    const MediaState current = state();
    if (current.isScanning()) {
        doPause();
        return;
    }
    // Asks the medium for its real rate instead of trusting the state. With a backup of 2 s,
    // pausing at 10 s leaves the position at 8 s; a scan paused above gets no backup.
    if (!ratesMatch(subCurrentRate(), 0.0)) {
        doPause();
        if (backupSeconds != 0.0 && attrs().canSetPosition) {
            offsetCurrentTime(-backupSeconds);
        }
        return;
    }
    // Only a state that is still backward resumes backward; after a stop or a pause play goes
    // forward.
    doPlay(current.isBackwardState() ? -1 : 1, mPlayRate);
}

void MediaProvider::doEndPoint(qint64 direction)
{
    if (!attrs().canSetPosition) {
        return;
    }
    // Only movement towards the chosen end is stopped, as it would have nowhere to go. Forward
    // play that jumps to the beginning plays on from there.
    if (direction == 1) {
        if (state().isForwardState()) {
            doStop();
        }
        setRawCurrentTime(rawEndTime());
    } else if (direction == -1) {
        if (state().isBackwardState()) {
            doStop();
        }
        setRawCurrentTime(rawStartTime());
    } else {
        badDirection(QStringLiteral("doEndPoint"), direction);
    }
}

void MediaProvider::setPlayRate(double rate)
{
    if (!std::isfinite(rate) || !(rate > 0.0)) {
        return;
    }
    // The medium may alter the rate, so the comparison and the stored value use the one it will
    // play.
    rate = subPlayableRate(rate);
    if (ratesMatch(rate, mPlayRate)) {
        return;
    }
    // Must be worked out before mPlayRate changes. At play rate 1.0 a medium running at -1.0
    // matches and is restarted backward at the new rate; a paused one, at 0, does not match and
    // only has the rate stored.
    const bool playingAtOldRate = ratesMatch(mPlayRate, std::fabs(subCurrentRate()));
    Logger::debug(kCategory, QStringLiteral("Changing play rate to ") + QString::number(rate));
    mPlayRate = rate;
    if (playingAtOldRate) {
        doPlay(mPlayDirection, mPlayRate);
    }
    notify(ProviderEventRateChanged);
}

// ---- transport: emulated scan ----------------------------------------------------------------

void MediaProvider::subScanAt(double rate)
{
    // The default scans by seeking, for media that cannot run fast themselves.
    scanAtRate(rate);
}

void MediaProvider::scanAtRate(double rate)
{
    // Calls the hook and not doPause, so the medium rests while the transport state still shows
    // the scan.
    subPause();
    mScanRate = rate;
    // Position and clock reading together are the anchor from which updateScanPosition works;
    // nothing moves until that is called.
    mLastScanPosition = transportPosition();
    mLastScanUpdate = mClock->microseconds();
}

void MediaProvider::updateScanPosition()
{
    if (!mLastScanPosition) {
        return;
    }
    // Computed from the fixed anchor, not from the last position, so late calls and dropped seeks
    // add no error. From 10 s at rate -8, after 500,000 microseconds: 10 + 0.5 * -8 = 6 s.
    const double target = mLastScanPosition->getSeconds() +
                          (mClock->microseconds() - mLastScanUpdate) / 1'000'000.0 * mScanRate;
    const TimeCode start = rawStartTime();
    const TimeCode end = rawEndTime();
    if (target <= start.getSeconds()) {
        // The exact start or end is passed on, not one rebuilt from seconds, so that rounding
        // cannot leave the position just short of it.
        setRawCurrentTime(start);
    } else if (target >= end.getSeconds()) {
        setRawCurrentTime(end);
    } else {
        setRawCurrentTime(TimeCode::fromSeconds(target));
    }
}

void MediaProvider::subStep(qint64 direction)
{
    // A step size of zero means that the medium names none, and one frame at the transcript's
    // frame rate is used.
    double step = attrs().stepSize;
    if (step == 0.0) {
        step = TimeCode::fpsFrameDuration(mTranscriptFrameRate);
    }
    offsetCurrentTime(direction > 0 ? step : (direction < 0 ? -step : 0.0));
}
