#pragma once

#include "media/MediaProvider.h"
#include "media/MediaProviderFactory.h"
#include "media/MovieMessageCanvas.h"
#include "platform/MediaPlayer.h"
#include "platform/MediaProbeInfo.h"
#include "timecode/MediaTimeCodeRecord.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <optional>

class MediaProbe;
class StillFrameGrabber;

// The provider for media files and network URLs, played by the media pane's player (libmpv).
// The player belongs to the pane; the provider only borrows it and lets go of it in prepareForRelease.
//
// A local file is described by a probe of its container when it is opened (tracks, formats,
// rates, sizes, its timecode track and whether its timing is precise); a URL by the same probe on
// a thread of its own while the player opens it, the medium counting as loading until both are
// done (its timecode track sets the start of its times, which must not change once they are
// shown), and by the player's track list where the probe could not read it. Seeks are exact (they show the
// frame on screen at the time) and complete when the player restarts playback; one runs at a time and the
// latest request waits for it. Still frames come from a second, paused player of their own, so playback is
// never disturbed.
//
// The load state is pulled: the media pane calls checkLoadProgress until the medium is ready or
// has failed. Errors are shown on the pane's message canvas in place of the video.
class MpvMediaProvider : public MediaProvider
{
public:
    // What the provider uses besides the player; tests may hand in their own.
    struct Services
    {
        std::shared_ptr<const MediaProbe> probe;
        // Makes the still-frame source for an absolute file path, or an http(s) URL when isUrl.
        std::function<std::unique_ptr<StillFrameGrabber>(const QString& source, bool isUrl)> makeGrabber;
    };

    // The characteristics asked of a medium's tracks.
    static inline const QString kCharacteristicAudible = QStringLiteral("public.audible");
    static inline const QString kCharacteristicVisual = QStringLiteral("public.visual");

    // The name of the property set on the player that lists the four-character codes of the
    // medium's tracks that the player does not present (a timecode track), for the track list.
    static constexpr const char* kContainerOnlyTracksProperty = "containerOnlyTracks";

    // The fastest forward scan that plays the medium; above it a scan moves by seeks, since
    // decoding every frame would no longer keep up.
    static constexpr double kHighestPlayedScanRate = 4.0;

    // Opens the reference ("file" or "url", in any letter case) in the player. Any other type is
    // a programming error: logged and raised (RuntimeException).
    MpvMediaProvider(std::shared_ptr<MediaReference> media, MediaPlayer* player, MovieMessageCanvas* canvas,
                     Services services = {});
    ~MpvMediaProvider() override;

    // The maker that MediaProviderFactory::createProvider takes for files and URLs: providers on
    // that player and canvas (both borrowed; the pane keeps them alive).
    static MediaProviderFactory::FileProviderMaker maker(MediaPlayer* player, MovieMessageCanvas* canvas,
                                                         Services services = {});

    // ---- overrides of the base ----
    void checkLoadProgress() override;
    qint64 getAudioBalance() override { return 0; }
    void setAudioBalance(qint64 balance) override { Q_UNUSED(balance); }
    // The frame shown at that raw time, at the video's own size; null without video or on error.
    QImage getFrame(const TimeCode& time) override;
    // The frame the pane shows, found by the player's own reading of the time: the clock's
    // 1/6000 s would name the frame before it where frames are closer than that.
    QImage getCurrentFrame() override;
    // The player while a medium is open in it.
    QObject* getMediaObject() const override;
    // Stops the player and lets go of it and of the still-frame source; completions that arrive
    // later change nothing.
    void prepareForRelease() override;
    // The player's position from the medium's start; 0 units at base 600 when unknown.
    TimeCode rawCurrentTime() override;
    // The frame of the moving picture on screen: found by the clock among the probe's frame starts,
    // else the player's own position of it, lasting one frame at the video's rate.
    std::optional<ShownFrame> rawShownFrame() override;
    // The medium's duration; one second while nothing is known.
    TimeCode rawEndTime() override;
    // An exact seek (latest request wins while one runs); nothing without a player.
    void setRawCurrentTime(const TimeCode& time) override;
    // Also at the end when the player stands at its end of file.
    bool atMediaEnd() override;
    void updateAttributes() override;
    void checkPlaybackNotices(QObject* window) override;
    bool playsWithoutSound() const override;
    // Nothing while a forward scan plays the medium; otherwise the seeks of the emulated scan.
    void updateScanPosition() override;

    // ---- own operations ----
    MediaPlayer* getPlayer() const { return mPlayer.data(); }
    static qint64 getTimeScale() { return 600; }
    // What the probe of a local file found; ok false for URLs and unreadable files.
    const MediaProbeInfo& probeInfo() const { return mProbe; }
    // Whether any track (enabled or not) has the characteristic.
    bool hasMediaCharacteristic(const QString& characteristic) const;
    bool hasTimecodeTrack() const { return getTimecodeObject().has_value(); }
    // The first timecode of the medium's timecode track.
    std::optional<MediaTimeCodeRecord> getTimecodeObject() const;
    // The display name of a track's format.
    static QString getTrackFormat(const MediaProbeInfo::Stream& stream);
    // Whether no moving-picture track is presented now (false while nothing is loaded).
    bool videoTracksDisabled() const;
    // False (with the reason shown) for a malformed URL and for the refused video services.
    bool validateURL(const QString& url);
    // The text last shown by reportError.
    QString reportedError() const { return mReportedError; }

    // A timecode text ("01:00:00:00", drop frame with ";" before the frames) at a frame rate as a
    // timecode record; empty when either is unusable.
    static std::optional<MediaTimeCodeRecord> timecodeRecord(const QString& text, double frameRate);

protected:
    double subCurrentRate() override;
    void subPause() override;
    void subPlayAt(double rate) override;
    // Within the player's range of speeds.
    double subPlayableRate(double rate) override;
    // A forward scan up to kHighestPlayedScanRate plays the medium at that rate without sound:
    // it moves on frame by frame, and its end (a release back to play or pause) only sets the
    // rate or pauses, at once. Faster and backward scans are emulated by seeks.
    void subScanAt(double rate) override;
    void subStep(qint64 direction) override;
    void subStop() override;
    void subSeek(const TimeCode& rawTime) override;
    qint64 getAudioVolume() override;
    void setAudioVolume(qint64 volume) override;

    // Shows the text on the message canvas in place of the video.
    void reportError(const QString& message);
    void updateTrackAttributes();
    void updateDisplayMessage();

private:
    bool openFile();
    bool openURL();
    // The four-character codes of the probed medium's tracks that the player does not present.
    QStringList containerOnlyTracks() const;
    // The probe of a web medium: started once the player has it; taken in once it has answered
    // (true then); given up and waited for when the provider lets go.
    void startWebProbe();
    bool takeWebProbe();
    void stopWebProbe();
    // 0 loading, 1 ready, 2 failed.
    int avLoadState() const;
    bool playerReady() const;
    // Tells the user, once per source, that the medium's data ends early.
    void noticeDataEnd(QObject* window);
    // The raw time where the medium's data ends before its stated length; empty for a whole one.
    std::optional<double> rawDataEnd() const;
    // The medium's own time at its start (raw time 0): its first picture, or without pictures
    // the start of the container.
    double mediaStartSeconds() const;
    // Where the frames of the medium's one video stream start, when the probe could tell.
    std::shared_ptr<const VideoFrameTimes> firstVideoFrameTimes() const;
    // The still at a time of the medium's own clock.
    QImage frameAtMediaSeconds(double seconds);
    // The container's own time at its start (where its duration counts from).
    double containerStartSeconds() const;
    void connectPlayer();
    // Hands the frame steps that waited for the seeks to the player, once no seek runs.
    void issueStepsAfterSeeks();
    // Ends a scan that plays the medium: its sound comes back; the caller sets the motion.
    void endPlayedScan();

    QPointer<MediaPlayer> mPlayer;
    MovieMessageCanvasRef mMessageCanvas;
    Services mServices;
    // A medium was handed to the player and has not failed.
    bool mMovieOpen = false;
    bool mFailureShown = false;
    QString mSource;
    bool mIsUrl = false;
    MediaProbeInfo mProbe;
    std::unique_ptr<StillFrameGrabber> mFrameGenerator;
    // Context of the connections to the player's signals: they end with it.
    std::unique_ptr<QObject> mConnections;
    QString mReportedError;
    // The window of the last notices, for the player's later report of a cut.
    QPointer<QObject> mNoticeWindow;
    // Frame steps asked while a seek ran: forward ones count up, back ones down.
    qint64 mStepsAfterSeeks = 0;
    // A forward scan plays the medium now, with its sound muted.
    bool mScanPlays = false;
    // The probe of a web medium while it runs.
    std::future<MediaProbeInfo> mWebProbe;
    std::shared_ptr<std::atomic<bool>> mWebProbeCancel;
};
