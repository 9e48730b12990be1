#pragma once

#include "platform/MediaPlayer.h"

#include <QElapsedTimer>
#include <QImage>
#include <QSize>
#include <QTimer>

#include <atomic>
#include <optional>

struct mpv_handle;
struct mpv_event;

// The media player on libmpv: one mpv handle per object, configured so that nothing but the
// medium it is told to open is read (no configuration files, scripts, downloader, playlists or
// references to other files) and so that times are those of the medium's own clock.
//
// mpv reports its events from its own threads through a wake-up callback; the callback only
// queues a call to this object on the main thread, which drains the event queue and emits the
// signals. Destroying the object unhooks the callback before the handle goes, and Qt discards a
// queued call whose receiver is gone, so no callback reaches a destroyed player. A listener may
// destroy the player from within one of its signals.
//
// Property writes (pause, speed, volume, mute, direction) are synchronous so that a read right
// after a write sees the new value (mpv answers them at once also while a server hangs); loading,
// seeking and frame steps are asynchronous commands.
class MpvPlayer : public MediaPlayer
{
    Q_OBJECT
public:
    struct Options
    {
        enum class Video {
            None,   // "vo=null": frames are decoded but not shown (still frames, tests)
            Render, // "vo=libmpv": an attached renderer draws the frames
        };
        Video video = Video::None;
        // false gives "ao=null": playback runs on the system clock without a sound device.
        bool audioOutput = true;
        // The sound device by the engine's name ("alsa/default"); empty: the system's choice.
        QString audioDevice;
        // When set, the sound is written to this WAV file ("ao=pcm") instead of a device, as fast
        // as it decodes (checks of what the listener would hear).
        QString audioOutputFile;
        // false gives "aid=no": audio is neither decoded nor played.
        bool audio = true;
        // The hardware decoding method ("no" decodes on the processor, which works everywhere).
        QString hwdec = QStringLiteral("no");
    };

    explicit MpvPlayer(QObject* parent = nullptr);
    explicit MpvPlayer(const Options& options, QObject* parent = nullptr);
    ~MpvPlayer() override;

    // False when libmpv could not be started; every request is then refused.
    bool isValid() const { return mHandle != nullptr; }
    const Options& options() const { return mOptions; }

    bool loadFile(const QString& absolutePath, QString* error = nullptr) override;
    bool loadUrl(const QString& url, QString* error = nullptr) override;
    LoadState loadState() const override { return mLoadState; }
    QString loadError() const override { return mLoadError; }
    QString loadRefusal() const override { return mLoadRefusal; }

    void play() override;
    void pause() override;
    bool isPaused() const override;
    bool setSpeed(double rate, QString* error = nullptr) override;
    double speed() const override;
    // mpv's range of speeds.
    static constexpr double kMinimumSpeed = 0.01;
    static constexpr double kMaximumSpeed = 100.0;
    double minimumSpeed() const override { return kMinimumSpeed; }
    double maximumSpeed() const override { return kMaximumSpeed; }
    // True for a ready medium with sound and no moving picture. mpv plays video backward by
    // decoding each run of frames from its key frame and keeping them all: measured on a 720p
    // H.264 video at 30 fps it keeps 1x on average, but starts only after 0.5 s (key frame every
    // second) to 2.7 s (every 250 frames), shows gaps of up to 170 ms between frames, and holds
    // some 380 MiB more memory; sound alone starts at once and runs at 1x.
    bool supportsReversePlay() const override;
    void setPlayBackward(bool backward) override;
    bool isPlayingBackward() const override;

    // The frame shown is the one on screen at that time (the one whose interval holds it), also
    // where the medium's frames do not fall on the transcript's grid; while it stays shown, the current
    // time reads the time asked for, not the start of the frame.
    //
    // With the medium's frame times known, the seek goes straight to that frame, one decode;
    // without them (or where they prove wrong) the engine lands on that frame or the one after
    // it, and when it starts after the time, one step back is part of the same seek.
    void seekExact(double seconds) override;
    bool isSeeking() const override { return mSeekPhase != SeekPhase::None; }
    void setVideoFrameTimes(std::shared_ptr<const VideoFrameTimes> times) override
    {
        mFrameTimes = std::move(times);
    }
    qint64 droppedSeekCount() const override { return mDroppedSeeks; }

    // One frame per call, however fast the calls come. mpv ignores a back step while a seek (a
    // back step is one) runs, and a back step given while a forward one still plays its frame
    // starts from the frame before it: so a step runs like a seek, one at a time, and steps asked
    // meanwhile wait, counted, and go out one by one. A seek asked later replaces the steps still
    // waiting. isSeeking() holds while a step runs.
    void frameStep() override;
    void frameBackStep() override;

    // The volume is a percentage of the sound's amplitude (50 plays it at half amplitude, 6 dB
    // down), as the provider's volume is; mpv's own volume scale is cubic and is converted.
    void setVolume(double volume) override;
    double volume() const override;
    void setMute(bool mute) override;
    bool isMuted() const override;

    std::optional<double> currentTime() const override;
    std::optional<double> shownFrameTime() const override;
    std::optional<double> duration() const override;
    std::optional<double> startTime() const override;
    bool isEofReached() const override;

    // Sound was asked for and the engine fell back to its null output.
    bool soundOutputMissing() const override;
    // The demuxer has reported a partial file.
    bool dataEndsEarly() const override { return mDataEndsEarly; }

    QVector<Track> trackList() const override;
    void selectTrack(const QString& type, qint64 id) override;

    QSize videoSize() const override;
    // The size the picture is shown at (its aspect applied), as the engine last reported it; empty
    // before the first picture. Read without asking the engine, which may be waiting for a frame
    // to be drawn on this thread (see MpvSoftwareRenderer).
    QSize displaySize() const { return mDisplaySize; }

    // How long a seek may take before it is given up as not finished (so that a completion the
    // engine never sends cannot hold back every later seek). 15 s unless changed.
    void setSeekTimeout(int milliseconds) { mSeekWatchdog.setInterval(milliseconds); }
    // The largest medium from a server without byte ranges that is held whole while it plays
    // (256 MiB unless changed).
    void setLargestHeldStream(qint64 bytes) { mLargestHeldStream = bytes; }
    // The frame on screen now, at the video's own size ("screenshot-raw"); null without video.
    QImage grabCurrentFrame() const;

    // Typed reads of any property; empty when mpv has no value.
    std::optional<double> doubleProperty(const char* name) const;
    std::optional<qint64> intProperty(const char* name) const;
    std::optional<bool> flagProperty(const char* name) const;
    std::optional<QString> stringProperty(const char* name) const;
    // Writes any property as text (measurements and diagnostics); false when mpv refuses.
    bool setStringProperty(const char* name, const char* value);

    // For the renderers in this folder, which attach a render context to the handle.
    mpv_handle* handle() const { return mHandle; }

    // Whether a file starts like an MPEG transport stream (sync bytes every 188 or 192 bytes), or
    // a URL's path names one. Their demuxer seeks to a key frame after the target rather than
    // before it, so an exact seek in them asks it for an earlier point
    // (MpvSupport::transportStreamSeekMargin).
    static bool looksLikeTransportStream(const QString& source, bool isUrl);
    // The engine's stream buffer holds at most 512 MiB, of which half stays behind the reading
    // position for seeks back.
    static constexpr qint64 kLargestHeldStream = qint64(256) << 20;
    // The engine's options that open a web medium of that size held whole; what the user is told
    // when it is too large for that.
    static QByteArray heldStreamOptions(qint64 size);
    static QString unseekableStreamRefusal(qint64 size);

    // The checks the load requests make, usable without a player.
    static bool checkLocalFile(const QString& absolutePath, QString* error);
    static bool checkUrl(const QString& url, QString* error);

    // Amplitude percentage to mpv's cubic volume and back.
    static double toEngineVolume(double percent);
    static double fromEngineVolume(double engineVolume);

Q_SIGNALS:
    // Emitted by the destructor before the handle is destroyed: attached renderers free their
    // render context in it (mpv requires that order).
    void handleAboutToBeDestroyed();
    void displaySizeChanged(const QSize& size);

private:
    // A back step ends when playback restarts, a forward step when the engine pauses again.
    enum class SeekPhase { None, AwaitingReply, AwaitingRestart, AwaitingPause };
    // What runs: an exact seek (answered by seekCompleted) or a frame step.
    enum class SeekKind { Exact, Step };

    void create();
    // options: the engine's options for this medium alone ("name=value,...").
    bool startLoad(const QByteArray& target, QString* error, const QByteArray& options = {});
    // A web medium has opened and its server does not let it be read from any point: opens it
    // again held whole in the engine's stream buffer, so that it can still seek, or refuses it
    // with the reason when it is too large for that. False when it need not.
    bool holdUnseekableStream();
    void drainEvents();
    void handleEvent(const mpv_event& event);
    // Sets how far before a seek's target the demuxer is sent, unless it is set so already.
    void setDemuxerSeekMargin(double seconds);
    // Before a back step in a transport stream: the margin that reaches the key frame the frame
    // before the one shown is decoded from.
    void prepareBackStep();
    void handleSeekReply(int error);
    // The engine has shown the frame of an exact seek: done, or on to the frame before it.
    void exactSeekLanded();
    void finishSeek(bool finished);
    // A property that no seek changes: read from the engine, or while a seek runs, as last read.
    std::optional<double> seekSteadyProperty(const char* name, std::optional<double>& lastRead) const;
    void issueSeek(double target);
    void issueStep(qint64 direction);
    // Sends what waits behind the seek that just ended: the waiting seek, else the steps.
    void issueWaiting();
    bool hasMovingPicture() const;
    void resetSeek();
    void failLoad(const QString& error);
    void commandAsync(quint64 replyId, std::initializer_list<const char*> args);

    Options mOptions;
    mpv_handle* mHandle = nullptr;
    std::atomic<bool> mDrainQueued{false};

    LoadState mLoadState = LoadState::Idle;
    QString mLoadError;
    QString mLoadRefusal;
    // What the load opens, and whether it is a web medium and is now held whole (see
    // holdUnseekableStream).
    QByteArray mLoadTarget;
    bool mLoadingUrl = false;
    bool mHoldingStream = false;
    // What the TLS layer reported while the medium opened.
    QString mTlsFailure;
    // The end of a medium that failed to open, reported once the drain has read the log.
    struct DeferredEnd
    {
        qint64 entryId;
        EndReason reason;
        QString error;
    };
    std::optional<DeferredEnd> mDeferredEnd;
    bool mFileLoaded = false;
    bool mDataEndsEarly = false;
    QSize mDisplaySize;
    bool mAwaitingStart = false;
    qint64 mEntryId = -1;
    quint64 mLoadReplyId = 0;

    SeekPhase mSeekPhase = SeekPhase::None;
    SeekKind mSeekKind = SeekKind::Exact;
    // The target of the running exact seek, and whether it has gone on to the frame before the
    // one the engine landed on.
    double mSeekTarget = 0.0;
    // Where the engine was sent (see MpvSupport::exactSeekTarget), and whether the medium has a
    // moving picture.
    double mSeekAim = 0.0;
    bool mSeekPicture = false;
    bool mTransportStream = false;
    std::optional<double> mDemuxerMargin;
    bool mSeekSteppedBack = false;
    std::shared_ptr<const VideoFrameTimes> mFrameTimes;
    // After an exact seek: the time asked for and the engine's reading of the frame it showed,
    // until the position moves from there.
    struct HeldTime
    {
        double target;
        double shown;
    };
    std::optional<HeldTime> mHeldTime;
    // The medium's length and start as last read (see seekSteadyProperty).
    mutable std::optional<double> mLengthRead;
    mutable std::optional<double> mStartRead;
    // Frame steps waiting behind the running seek: forward ones count up, back ones down.
    qint64 mWaitingSteps = 0;
    // The direction of the running step.
    qint64 mStepDirection = 0;
    quint64 mSeekReplyId = 0;
    std::optional<double> mPendingSeek;
    QElapsedTimer mSeekClock;
    QTimer mSeekWatchdog;
    // Looks for the pause that ends a forward step (a change there and back is not always
    // reported).
    QTimer mStepPoll;
    qint64 mDroppedSeeks = 0;
    quint64 mNextReplyId = 1;
    qint64 mLargestHeldStream = kLargestHeldStream;
};
