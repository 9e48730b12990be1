#include "MediaTestSupport.h"

#include "core/Globals.h"
#include "core/MessageTypes.h"
#include "media/SystemBeep.h"

#include <cmath>

EventRecorder::EventRecorder(MediaProvider& provider, bool readStateLikeThePane)
    : readState(readStateLikeThePane), mProvider(provider)
{
    // Provider events are taken from this one provider, while the two seek messages are registered
    // without naming a sender.
    Globals::broadcaster().addTypeListener(this, &provider, MessageTypes::MediaProviderEvent);
    Globals::broadcaster().addTypeListener(this, nullptr, QStringLiteral("seek.completed"));
    Globals::broadcaster().addTypeListener(this, nullptr, QStringLiteral("seek.dropped"));
}

EventRecorder::~EventRecorder()
{
    // The broadcaster must not keep a listener that is about to be destroyed.
    Globals::broadcaster().removeListener(this);
}

void EventRecorder::handleMessage(const ZDK_MessagePtr& message)
{
    if (message->getType() != MessageTypes::MediaProviderEvent) {
        seekMessages << message->getType();
        return;
    }
    // Parameter 1 holds the event code.
    const qint64 code = message->getParam(1).toLongLong();
    codes.push_back(code);
    if (readState && (code == MediaProvider::ProviderEventLoadChanged ||
                      code == MediaProvider::ProviderEventStateChanged)) {
        // The result is dropped on purpose: reading the state during the announcement is what
        // counts, as it would expose a provider that announces before it can be read.
        mProvider.state();
    }
}

BeepCounter::BeepCounter()
{
    // The beeper captures this object, so the destructor has to replace it before the counter goes
    // away.
    SystemBeep::setBeeper([this] { ++count; });
}

BeepCounter::~BeepCounter()
{
    SystemBeep::setBeeper({});
}

FakeProvider::FakeProvider(std::shared_ptr<FakeMediaClock> clock, Capabilities capabilities)
    : MediaProvider(std::make_shared<MediaReference>(MediaReference::newURLReference(
          QStringLiteral("https://example.org/interview.mp4"), std::nullopt))),
      mFakeClock(std::move(clock)), mCapabilities(capabilities)
{
    setClock(mFakeClock);
}

// Adds the distance covered since the anchor at the old rate, then moves the anchor to now. Three
// seconds at rate 2 add 6 to the position. The anchor starts at 0 although the fake clock does
// not, but the first fold adds nothing because the rate is still 0.
void FakeProvider::fold()
{
    const double now = mFakeClock->microseconds() / 1'000'000.0;
    mPosition += mRate * (now - mAnchor);
    mAnchor = now;
}

double FakeProvider::position() const
{
    const double now = mFakeClock->microseconds() / 1'000'000.0;
    // The result is not limited to endSeconds, so the medium runs on past its end until something
    // stops it.
    return mPosition + mRate * (now - mAnchor);
}

void FakeProvider::setPosition(double seconds)
{
    // Folding first moves the anchor to now; otherwise time already played would be added on top
    // of the new position.
    fold();
    mPosition = seconds;
}

TimeCode FakeProvider::rawCurrentTime()
{
    // Once a test has set a raw time it wins over the simulated position from then on, as nothing
    // here clears it.
    if (mRawOverride) {
        return *mRawOverride;
    }
    return TimeCode::fromSeconds(position());
}

TimeCode FakeProvider::rawEndTime()
{
    return TimeCode::fromSeconds(endSeconds);
}

void FakeProvider::setRawCurrentTime(const TimeCode& time)
{
    calls << QStringLiteral("seek %1").arg(time.getSeconds());
    if (asynchronousSeeks) {
        requestSeek(time);
    } else {
        setPosition(time.getSeconds());
    }
}

void FakeProvider::subSeek(const TimeCode& time)
{
    issuedSeeks.push_back(time.getSeconds());
}

void FakeProvider::completeSeek(bool finished)
{
    // The position moves to the latest issued target before seekComplete runs, so whatever reacts
    // to the completion already finds the medium there. An unfinished seek leaves the position
    // alone.
    if (finished && seekInProgress() && !issuedSeeks.empty()) {
        setPosition(issuedSeeks.back());
    }
    seekComplete(finished);
}

void FakeProvider::updateAttributes()
{
    ++attributeDerivations;
    MediaAttributes& a = mutableAttrs();
    a.provider = QStringLiteral("Fake");
    const bool all = mCapabilities.all;
    a.canGetPosition = all;
    a.canSetPosition = all;
    a.canPlayVariableRate = all;
    a.canFastForward = all;
    a.canPause = all;
    a.canPlay = all;
    a.canStep = all;
    a.canStepBack = all;
    a.canStop = all;
    // Playing backwards and rewinding need both switches, whereas audio does not depend on the
    // transport switch.
    a.canPlayBackwards = all && mCapabilities.reverse;
    a.canRewind = all && mCapabilities.reverse;
    a.hasAudio = mCapabilities.audio;
    a.stepSize = mCapabilities.stepSize;
}

void FakeProvider::setRateForTest(double rate)
{
    fold();
    mRate = rate;
}

void FakeProvider::subPause()
{
    calls << QStringLiteral("pause");
    // The fold must come before the rate becomes 0, or the stretch played since the last change
    // would be lost.
    fold();
    mRate = 0.0;
}

void FakeProvider::subStop()
{
    calls << QStringLiteral("stop");
    fold();
    mRate = 0.0;
}

void FakeProvider::subPlayAt(double rate)
{
    calls << QStringLiteral("play %1").arg(rate);
    fold();
    mRate = rate;
}

void FakeProvider::setAudioVolume(qint64 volume)
{
    // Kept within 0 to 100, so a request for 130 reads back as 100.
    mediaVolume = std::clamp<qint64>(volume, 0, 100);
}

std::shared_ptr<MediaReference> offlineReference(const QString& method, double start, double duration)
{
    auto media = std::make_shared<MediaReference>(MediaReference::newOfflineReference(method, std::nullopt));
    media->start = start;
    media->duration = duration;
    return media;
}

std::shared_ptr<MediaReference> undefinedReference()
{
    return std::make_shared<MediaReference>(MediaReference::newUndefinedReference(std::nullopt));
}

RemoteCommand command(qint64 id, const QVariantList& params)
{
    RemoteCommand result(id);
    // The order of the list is kept, so its first entry becomes parameter 0.
    for (const QVariant& p : params) {
        result.addParam(p);
    }
    return result;
}
