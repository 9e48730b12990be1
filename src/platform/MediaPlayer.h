#pragma once

#include <QObject>
#include <QSize>
#include <QString>
#include <QVector>

#include <memory>
#include <optional>

class VideoFrameTimes;

// What the media provider needs of a player: one medium, opened from a local file or an http(s)
// URL, with exact seeks that report their completion, rate with pitch kept, volume, mute, single
// frame steps and the list of tracks. Everything runs on the main thread; the player's own events
// arrive as signals there.
//
// The provider talks to this interface only, so tests can hand it a scripted player.
class MediaPlayer : public QObject
{
    Q_OBJECT
public:
    enum class LoadState {
        Idle,    // nothing asked yet
        Loading, // a file or URL is being opened
        Ready,   // opened and its first frame (or audio) decoded
        Failed,  // opening failed; loadError() says why
    };

    // Why a medium ended. With "keep-open" the end of the medium itself does not unload it, so
    // Eof is seen only when the player is told to stop at the end.
    enum class EndReason { Eof, Stop, Quit, Error, Redirect, Unknown };
    Q_ENUM(LoadState)
    Q_ENUM(EndReason)

    struct Track
    {
        qint64 id = 0;
        QString type; // "video", "audio" or "sub"
        QString codec;
        QString title;
        QString language;
        bool selected = false;
        bool isDefault = false;
        bool external = false;
        bool albumArt = false; // a cover picture in an audio file, not a moving picture
        double fps = 0.0;      // video only, 0 when unknown
        int width = 0;
        int height = 0;
        int sampleRate = 0; // audio only
        int channels = 0;
        qint64 bitRate = 0; // bits per second, 0 when unknown
    };

    explicit MediaPlayer(QObject* parent = nullptr) : QObject(parent) {}
    ~MediaPlayer() override = default;

    // Opening. Both answer false with *error set when the request is refused before anything is
    // opened; a failure while opening arrives later as loadFailed().
    virtual bool loadFile(const QString& absolutePath, QString* error = nullptr) = 0;
    virtual bool loadUrl(const QString& url, QString* error = nullptr) = 0;
    virtual LoadState loadState() const = 0;
    virtual QString loadError() const = 0;
    // Why the last load failed where the source itself lacks what the medium needs (a server that
    // does not let it be read from any point), in words for the user; empty for any other
    // failure, whose loadError() is for the log.
    virtual QString loadRefusal() const { return {}; }

    // Transport.
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual bool isPaused() const = 0;
    // Refuses rates of zero or below (and above the engine's limit); the pitch stays.
    virtual bool setSpeed(double rate, QString* error = nullptr) = 0;
    virtual double speed() const = 0;
    // The range of rates setSpeed takes.
    virtual double minimumSpeed() const = 0;
    virtual double maximumSpeed() const = 0;
    // Backward play at the set rate, for media where it runs smoothly (supportsReversePlay());
    // setPlayBackward does nothing for the others.
    virtual bool supportsReversePlay() const = 0;
    virtual void setPlayBackward(bool backward) = 0;
    virtual bool isPlayingBackward() const = 0;

    // Exact seek to a time in seconds (to the microsecond). One seek runs at a time: a seek asked
    // while one runs is remembered (the latest wins), counted as dropped and issued when the
    // running one completes; one asked while the medium opens waits until it is ready. Completion
    // is seekCompleted().
    virtual void seekExact(double seconds) = 0;
    virtual bool isSeeking() const = 0;
    virtual qint64 droppedSeekCount() const = 0;
    // Where the frames of the first video track of the medium loaded last start (from a probe of
    // the file), so that an exact seek can go straight to the frame on screen at its time; a load
    // forgets them. Null: not known.
    virtual void setVideoFrameTimes(std::shared_ptr<const VideoFrameTimes> times) { Q_UNUSED(times); }

    virtual void frameStep() = 0;
    virtual void frameBackStep() = 0;

    // Volume 0..100 as a percentage of the amplitude (values outside are clamped), and mute.
    virtual void setVolume(double volume) = 0;
    virtual double volume() const = 0;
    virtual void setMute(bool mute) = 0;
    virtual bool isMuted() const = 0;

    // Times in seconds of the medium's own clock; empty while unknown.
    virtual std::optional<double> currentTime() const = 0;
    // Where the frame on screen starts, in the same seconds: the engine's own position of a moving
    // picture while no exact seek runs (the clock then may read a time inside that frame, the
    // target of the last seek). Empty while a seek runs, without a moving picture, and unknown.
    virtual std::optional<double> shownFrameTime() const { return std::nullopt; }
    virtual std::optional<double> duration() const = 0;
    // The time at the medium's start (not always 0: a file's timestamps may begin later); its end
    // is the start plus the duration.
    virtual std::optional<double> startTime() const = 0;
    virtual bool isEofReached() const = 0;
    // The decoded picture size; empty before the first frame and without video.
    virtual QSize videoSize() const = 0;

    // True when the medium has sound and no sound device could be opened for it: it plays on
    // silently, and its times, seeks and steps work as they do with sound.
    virtual bool soundOutputMissing() const { return false; }
    // True once the engine has found the medium's data ending before its stated length (a file
    // cut short whose index survived); dataEndedEarly() told of it.
    virtual bool dataEndsEarly() const { return false; }

    virtual QVector<Track> trackList() const = 0;
    // Selects the track of that type ("video", "audio", "sub") with the id, or none with -1.
    virtual void selectTrack(const QString& type, qint64 id) = 0;

Q_SIGNALS:
    void fileLoaded();
    void ready();
    void loadFailed(const QString& error);
    void playbackRestarted();
    // A seek issued by seekExact() has ended: elapsedSeconds from issue to completion; finished
    // false when the engine refused it or it did not complete in time.
    void seekCompleted(double elapsedSeconds, bool finished);
    // A seek was asked while another ran: it now waits in place of any that waited before.
    void seekDropped();
    void endOfFile(MediaPlayer::EndReason reason, const QString& error);
    // The medium's data has ended before its stated length; once per medium.
    void dataEndedEarly();

    void timePositionChanged(double seconds);
    void pauseChanged(bool paused);
    void speedChanged(double rate);
    void durationChanged(double seconds);
    void eofReachedChanged(bool reached);
    void volumeChanged(double volume);
    void muteChanged(bool muted);
    void trackListChanged();
};
