#pragma once

#include "media/BWF_Info.h"
#include "media/MediaAttributes.h"
#include "media/MediaClock.h"
#include "media/MediaState.h"
#include "media/RemoteCommand.h"
#include "timecode/TimeCode.h"

#include <QImage>
#include <QString>

#include <memory>
#include <optional>

class MediaReference;
class QObject;

// The playback object behind a media pane: one provider per pane, built for the document's
// media reference. The base holds what every provider shares: the load state and its
// announcements, raw and adjusted times with the start offset between them, the transport state
// machine that turns remote commands into a few medium primitives (with emulated scanning and
// the stop at either end), the play rate, the volume and mute memory, the Broadcast WAV data, and
// the bookkeeping of asynchronous seeks. Concrete providers fill in the primitives and hooks.
//
// Events go out as "media.provider" messages on the global broadcaster, the provider as sender
// and the event code as the only parameter; a provider keeps no list of listeners. Everything
// runs on the main thread; announcements are synchronous, and a listener may call back into the
// provider: every setter stores its new value before it announces it.
class MediaProvider
{
public:
    // Load states.
    static constexpr qint64 LoadStateUnknown = 0;
    static constexpr qint64 LoadStateLoading = 1;
    static constexpr qint64 LoadStateFailed = 2;
    static constexpr qint64 LoadStateReady = 3;

    // Event codes.
    static constexpr qint64 ProviderEventLoadChanged = 1;
    static constexpr qint64 ProviderEventLoaded = 2;
    static constexpr qint64 ProviderEventVolumeChanged = 20;
    static constexpr qint64 ProviderEventStateChanged = 21;
    static constexpr qint64 ProviderEventRateChanged = 22;

    static const QString& UNKNOWN_PROVIDER() { return MediaAttributes::kUnknownProvider; }

    // Without a reference the provider plays an empty, undefined one. Starts in
    // LoadStateLoading, Stop at rate 0, play rate 1.0 forward. Calls no overridable operation.
    explicit MediaProvider(std::shared_ptr<MediaReference> media);
    virtual ~MediaProvider();
    MediaProvider(const MediaProvider&) = delete;
    MediaProvider& operator=(const MediaProvider&) = delete;

    // ---- attributes ----
    // The current record. Take it afresh each time: resetAttributes replaces it, and a record
    // taken earlier keeps its old values.
    const MediaAttributes& attrs() const { return *mAttrs; }
    std::shared_ptr<const MediaAttributes> attrsRecord() const { return mAttrs; }

    // ---- times ----
    virtual TimeCode adjustedCurrentTime();
    virtual TimeCode adjustedEndTime();
    virtual TimeCode adjustedStartTime();
    // A copy of the time minus the start offset (converted to the time's base, truncated).
    virtual TimeCode adjustedToRawTime(const TimeCode& time);
    virtual TimeCode rawCurrentTime();
    // One hour in the base.
    virtual TimeCode rawEndTime();
    virtual TimeCode rawStartTime();
    // Seeks to the time on the media that the transcript time names (adjustedTimeOnMedia).
    virtual void setAdjustedCurrentTime(const TimeCode& time);
    // The time on a timeline from start to end that a transcript time names: a time of day before
    // the start of a timeline that runs past midnight names that time of the next day (00:00:05;00
    // after a track from 23:59:50;00 is 15 s in), as the picture's own timecode counts it at the
    // rate: a day is the time of the label 24:00:00 there (86,486.4 s at 29.97 non-drop). Any other
    // time is itself.
    static TimeCode timeOnMediaDays(const TimeCode& time, const TimeCode& start, const TimeCode& end,
                                    qint64 rate);
    // The same on this provider's timeline, at the transcript's rate.
    TimeCode adjustedTimeOnMedia(const TimeCode& time);
    // Moves the medium to a raw time; nothing in the base.
    virtual void setRawCurrentTime(const TimeCode& time);
    // The start offset added to raw times.
    const TimeCode& startOffset() const { return mStartTime; }

    // The frame on screen, in raw seconds: where it starts and, where that is known, where the
    // next one starts.
    struct ShownFrame
    {
        double start = 0.0;
        std::optional<double> end;
    };
    // None in the base: media without moving pictures, and providers that show none.
    virtual std::optional<ShownFrame> rawShownFrame() { return std::nullopt; }
    // The time of the label at the rate that names what the media shows now: the frame on screen
    // where there is one, else the frame the clock stands in (never the next one, as rounding the
    // clock would in a frame's later half). On the rate's frame grid; the clock's source name.
    TimeCode adjustedLabelTime(qint64 rate);

    // ---- load state ----
    qint64 loadState() const { return mLoadState; }
    // Logs a change, derives the attributes, announces code 1 and, on a change to ready, code 2.
    // Also a repeated state is derived and announced again. A failed load forgets its seeks.
    void setLoadState(qint64 state);
    // Ready at once: providers without loading of their own.
    virtual void checkLoadProgress();
    // The imprecise-timing warning, once per media source and run.
    virtual void checkImpreciseTiming(QObject* window);
    // The notices of how the medium plays, once the pane has it ready: that sound alone plays
    // without a sound device to hear it on (once per run; a medium with pictures only shows the
    // pane's warning sign), that its data ends before its stated length (once per media source).
    // Nothing for providers without a medium of their own.
    virtual void checkPlaybackNotices(QObject* window) { Q_UNUSED(window); }
    // Whether the medium has sound that no sound device plays (the pane shows its warning sign).
    virtual bool playsWithoutSound() const { return false; }

    // ---- messages, icons, identity ----
    virtual QImage getDisplayIcon() const { return mDisplayIcon; }
    virtual QString getDisplayMessage() const { return mDisplayMessage; }
    virtual QString getError() const { return mLastError; }
    virtual QImage getLargeIcon() const { return mLargeIcon; }
    virtual QString getLoadMessage() const { return mLoadMessage; }
    virtual std::shared_ptr<MediaReference> getMedia() const { return mMedia; }
    // The platform object that plays the medium; none in the base.
    virtual QObject* getMediaObject() const { return nullptr; }
    virtual QImage getSmallIcon() const { return mSmallIcon; }
    // Empty while ready, else the load message.
    virtual QString getStatus() const;
    virtual QString getType() const { return mType; }
    virtual void setDisplayIcon(const QImage& icon);
    // Stores the message, then announces code 1.
    virtual void setDisplayMessage(const QString& message);
    virtual void setType(const QString& type);

    // ---- still frames ----
    virtual QImage getCurrentFrame();
    // A still picture at a raw time; null in the base.
    virtual QImage getFrame(const TimeCode& time);

    // ---- life ----
    // Called by the media pane before it lets the provider go. The base forgets its seeks.
    // Also called goodbyeKiss.
    virtual void prepareForRelease();
    // Takes a replaced reference that needs no new provider and derives the attributes again.
    virtual void updateMediaReference(std::shared_ptr<MediaReference> media);
    // Derives the attributes (and, where it has one, the start offset) from the medium and the
    // reference; nothing in the base.
    virtual void updateAttributes();

    // ---- transport ----
    virtual void doCommand(const RemoteCommand& command);
    virtual void doCommandReleased(const RemoteCommand& command);
    // The current logical state, after the end check (which may stop the transport).
    MediaState state();
    // Replaces the state and announces code 21, unless it matches the current one exactly.
    void setState(const MediaState& state);
    // Whether the transport position stands at or past the end, at or before the start.
    virtual bool atMediaEnd();
    virtual bool atMediaStart();
    virtual double getPlayRate() const { return mPlayRate; }
    // Rates of zero or below (and rates that are not numbers) are refused: nothing changes. Other
    // rates are taken as the nearest the medium plays (subPlayableRate), so the rate shown is the
    // rate heard.
    virtual void setPlayRate(double rate);
    // One step of the emulated scan, from its anchor.
    virtual void updateScanPosition();
    virtual void scrubTo(const TimeCode& time);
    virtual void sanityCheckState() {}
    // The frame-rate code of the transcript, for steps of one frame.
    void updateFrameRate(qint64 rate) { mTranscriptFrameRate = rate; }
    static bool ratesMatch(double a, double b);

    // ---- volume and mute ----
    // Clamped to 0..100; 0 mutes. With remember, the volume becomes the candidate to restore.
    virtual void setVolume(qint64 volume, bool remember);
    // 0 while muted, else the medium's volume.
    virtual qint64 getVolume();
    virtual void changeVolume(qint64 delta);
    virtual void toggleMute();
    virtual qint64 getAudioBalance() { return 0; }
    virtual void setAudioBalance(qint64 balance) { Q_UNUSED(balance); }
    bool isMuted() const { return mMuted; }
    // The volume that unmuting restores; a candidate that has stood for 60 ticks is confirmed.
    qint64 unmutedVolume();
    void setUnmutedVolume(qint64 volume);

    // ---- clock ----
    // The clock this provider reads; the system clock unless a test gives another.
    void setClock(std::shared_ptr<MediaClock> clock);
    MediaClock& clock() const { return *mClock; }

    // ---- asynchronous seeks ----
    bool seekInProgress() const { return mSeekInProgress; }
    // The raw target waiting for the running seek, if any.
    std::optional<TimeCode> pendingSeek() const { return mPendingSeek; }

protected:
    // ---- announcements ----
    virtual void notify(qint64 code);

    // ---- times ----
    virtual TimeCode rawToAdjustedTime(const TimeCode& time);
    // Moves the raw current time by signed seconds, clamped to the medium; the state stays.
    virtual void offsetCurrentTime(double seconds);
    // At the media end, back to the start.
    virtual void resetIfAtEnd();
    // The end check run by every read of the state.
    virtual void checkPlayState();
    // The raw position the transport works from: the target of an outstanding seek, else the
    // raw current time.
    TimeCode transportPosition();

    // ---- attributes ----
    virtual void resetAttributes();
    MediaAttributes& mutableAttrs() { return *mAttrs; }

    // ---- messages ----
    virtual void setError(const QString& text) { mLastError = text; }
    void setLoadMessage(const QString& text) { mLoadMessage = text; }
    // The icons the system shows for a file, or for a name with that extension (no file is made).
    virtual void setIconFromExtension(const QString& text);
    virtual void setIconFromFile(const QString& path);
    virtual void setIcons(const QImage& small, const QImage& large);

    // ---- Broadcast WAV ----
    // Reads the file's Broadcast WAV data when its name ends in "wav" or "bwf".
    virtual void loadBWFInfo(const QString& path);
    // Writes the Broadcast WAV values into the attributes. True when they gave the embedded start
    // time; a record without a usable time reference or sample rate adds its values but no time.
    virtual bool updateBWFAttributes();

    // ---- transport primitives ----
    virtual double subCurrentRate() { return 0.0; }
    virtual void subPause() {}
    virtual void subPlayAt(double rate) { Q_UNUSED(rate); }
    // The nearest rate above zero that the medium plays; the base plays any.
    virtual double subPlayableRate(double rate) { return rate; }
    // The emulated scan: the medium stands still and the scan steps move it.
    virtual void subScanAt(double rate);
    // Offsets by the step size (or one frame at the transcript's rate when it is 0).
    virtual void subStep(qint64 direction);
    virtual void subStop() {}

    // ---- volume primitives ----
    virtual qint64 getAudioVolume() { return 0; }
    virtual void setAudioVolume(qint64 volume) { Q_UNUSED(volume); }

    // ---- asynchronous seeks ----
    // For providers whose seeks complete later. One seek runs at a time: a seek asked while one
    // runs is remembered (the latest target wins), counted as dropped ("seek.dropped") and
    // issued when the running one completes. Issues through subSeek.
    void requestSeek(const TimeCode& rawTime);
    // Starts the medium's seek; the provider calls seekComplete when it has finished.
    virtual void subSeek(const TimeCode& rawTime) { Q_UNUSED(rawTime); }
    // The running seek has ended: "seek.dropped" when it did not finish, "seek.completed" with
    // its seconds, then the remembered target, if any, is issued.
    void seekComplete(bool finished);
    // Forgets the running and the remembered seek (load failure, end of the medium, teardown).
    void cancelSeeks();

    std::unique_ptr<BWF_Info> mBWF;
    QImage mDisplayIcon;
    QString mDisplayMessage;
    QImage mLargeIcon;
    QString mLastError;
    QString mLoadMessage;
    std::shared_ptr<MediaReference> mMedia;
    QImage mSmallIcon;
    TimeCode mStartTime;
    QString mType;

    // Transport.
    MediaState mState{MediaState::TransportStop, 0.0};
    std::optional<MediaState> mPriorTransportState;
    double mPlayRate = 1.0;
    qint64 mPlayDirection = 1;
    double mSkipRate = 0.0;
    double mScanRate = 0.0;
    std::optional<TimeCode> mLastScanPosition;
    double mLastScanUpdate = 0.0;
    qint64 mTranscriptFrameRate = 0;

private:
    // Sets the state; false when the announcement's listeners have already replaced it.
    bool enterState(const MediaState& state);
    void doStop();
    void doPause();
    void doPlay(qint64 direction, double rate);
    void doPlayFast(qint64 direction);
    void doCueReview(qint64 direction, double rate);
    void doStep(qint64 direction);
    void doToggle(double backupSeconds);
    void doEndPoint(qint64 direction);
    void doVariablePlay(qint64 direction, double rate);
    void doSkipBackToggle(const RemoteCommand& command);
    void scanAtRate(double rate);
    void badDirection(const QString& operation, qint64 direction);
    void setIconsFromMimeName(const QString& fileName, bool byExtensionOnly);

    std::shared_ptr<MediaAttributes> mAttrs;
    qint64 mLoadState = LoadStateLoading;
    std::shared_ptr<MediaClock> mClock;

    // Volume and mute.
    bool mMuted = false;
    qint64 mKnownUnmutedVolume = 100;
    qint64 mPossibleUnmutedVolume = 100;
    qint64 mPossibleUnmutedVolumeTime = -1;

    // Seeks.
    bool mSeekInProgress = false;
    double mSeekStartTime = 0.0;
    std::optional<TimeCode> mSeekTarget;
    std::optional<TimeCode> mPendingSeek;
};
