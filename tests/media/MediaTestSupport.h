#pragma once

#include "core/ZDK_Listener.h"
#include "document/MediaReference.h"
#include "media/MediaClock.h"
#include "media/MediaProvider.h"
#include "media/MovieMessageCanvas.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// A clock the tests step by hand.
class FakeMediaClock : public MediaClock
{
public:
    double microseconds() const override { return mMicroseconds; }
    QTime timeOfDay() const override { return mTimeOfDay; }

    void advanceSeconds(double seconds) { mMicroseconds += seconds * 1'000'000.0; }
    void advanceTicks(qint64 ticks) { mMicroseconds += double(ticks) * 1'000'000.0 / 60.0; }
    void setTimeOfDay(const QTime& time) { mTimeOfDay = time; }

private:
    // Not at zero: real counters never are.
    double mMicroseconds = 1'000'000'000.0;
    QTime mTimeOfDay = QTime(12, 0, 0);
};

// Records the "media.provider" codes of one provider, and the seek statistics, in order. Like
// the media pane, it can read the provider's state after each load or state announcement.
class EventRecorder : public ZDK_Listener
{
public:
    explicit EventRecorder(MediaProvider& provider, bool readStateLikeThePane = true);
    ~EventRecorder() override;

    void handleMessage(const ZDK_MessagePtr& message) override;

    std::vector<qint64> codes;
    QStringList seekMessages;
    bool readState = true;

private:
    MediaProvider& mProvider;
};

// The media pane's canvas.
class FakeCanvas : public MovieMessageCanvas
{
public:
    void setMessage(const QString& message) override { this->message = message; }
    void setIcon(const QImage& icon) override { this->icon = icon; }
    void setCanvasVisible(bool visible) override { this->visible = visible; }
    bool isCanvasVisible() const override { return visible; }

    QString message;
    QImage icon;
    bool visible = false;
};

// Counts system beeps while it lives.
class BeepCounter
{
public:
    BeepCounter();
    ~BeepCounter();
    int count = 0;
};

// A provider over a simulated medium: a position in seconds that moves at the medium's rate as
// the fake clock advances, an end, a volume. Seeks are immediate, or, in asynchronous mode, wait
// for completeSeek. It records the primitive calls.
class FakeProvider : public MediaProvider
{
public:
    struct Capabilities
    {
        bool all = true;     // every transport capability
        bool audio = true;   // hasAudio
        bool reverse = true; // canPlayBackwards and canRewind
        double stepSize = 1.0;
    };

    FakeProvider(std::shared_ptr<FakeMediaClock> clock, Capabilities capabilities);
    explicit FakeProvider(std::shared_ptr<FakeMediaClock> clock)
        : FakeProvider(std::move(clock), Capabilities{})
    {
    }

    // The simulated medium.
    double position() const;
    void setPosition(double seconds);
    double endSeconds = 60.0;
    qint64 mediaVolume = 100;
    bool asynchronousSeeks = false;
    QStringList calls;
    std::vector<double> issuedSeeks;
    int attributeDerivations = 0;

    TimeCode rawCurrentTime() override;
    TimeCode rawEndTime() override;
    void setRawCurrentTime(const TimeCode& time) override;
    void updateAttributes() override;

    // Test access to protected parts.
    // The running seek reaches its target (when finished) and completes.
    void completeSeek(bool finished);
    void setStartOffset(const TimeCode& offset) { mStartTime = offset; }
    void setRawNow(const TimeCode& time) { mRawOverride = time; }
    void loadBWF(const QString& path) { loadBWFInfo(path); }
    bool applyBWF() { return updateBWFAttributes(); }
    bool hasBWF() const { return mBWF != nullptr; }
    void iconFromExtension(const QString& text) { setIconFromExtension(text); }
    void setLoadMessageForTest(const QString& text) { setLoadMessage(text); }
    MediaAttributes& editableAttrs() { return mutableAttrs(); }
    void replaceAttributes() { resetAttributes(); }
    double currentRate() { return subCurrentRate(); }
    // The medium stops moving by itself (a stalled stream) while the transport state stays.
    void stall() { setRateForTest(0.0); }
    void setRateForTest(double rate);

protected:
    double subCurrentRate() override { return mRate; }
    void subPause() override;
    void subPlayAt(double rate) override;
    void subStop() override;
    void subSeek(const TimeCode& time) override;
    qint64 getAudioVolume() override { return mediaVolume; }
    void setAudioVolume(qint64 volume) override;

private:
    void fold();

    std::shared_ptr<FakeMediaClock> mFakeClock;
    Capabilities mCapabilities;
    double mPosition = 0.0;
    double mRate = 0.0;
    double mAnchor = 0.0;
    std::optional<TimeCode> mRawOverride;
};

std::shared_ptr<MediaReference> offlineReference(const QString& method, double start = 0,
                                                 double duration = 0);
std::shared_ptr<MediaReference> undefinedReference();

// A command with its parameters.
RemoteCommand command(qint64 id, const QVariantList& params = {});
