/*
 * Answers questions about a finished probe by walking the stream list in order, so the first match
 * wins and nothing is changed. The decimal rate and the exact frame duration prefer different
 * streams, so for one file they can describe different tracks.
 */
#include "platform/MediaProbeInfo.h"

bool MediaProbeInfo::hasAudio() const
{
    for (const Stream& s : streams)
        if (s.type == QLatin1String("audio"))
            return true;
    return false;
}

bool MediaProbeInfo::hasVideo() const
{
    for (const Stream& s : streams)
        if (s.type == QLatin1String("video") && !s.attachedPicture)
            return true;
    return false;
}

QString MediaProbeInfo::timecode() const
{
    for (const Stream& s : streams)
        if (!s.timecode.isEmpty())
            return s.timecode;
    return metadata.value(QStringLiteral("timecode")).toString();
}

double MediaProbeInfo::timecodeFrameRate() const
{
    for (const Stream& s : streams)
        if (s.type == QLatin1String("video") && !s.attachedPicture && s.frameRate > 0)
            return s.frameRate;
    for (const Stream& s : streams)
        if (!s.timecode.isEmpty() && s.frameRate > 0)
            return s.frameRate;
    return 0.0;
}

bool MediaProbeInfo::timecodeFrameDuration(qint64* timeScale, qint64* frameDuration) const
{
    // Both halves must be above zero, so a caller never gets the unknown 0/0 to divide by.
    auto known = [](const Stream& s) { return s.frameRateNumerator > 0 && s.frameRateDenominator > 0; };
    const Stream* from = nullptr;
    // A tmcd track of 24000/1001 wins over a 25/1 video even when listed after it, giving 24000
    // and 1001.
    for (const Stream& s : streams)
        if (!from && s.codecTag == QLatin1String("tmcd") && known(s))
            from = &s;
    for (const Stream& s : streams)
        if (!from && s.type == QLatin1String("video") && !s.attachedPicture && known(s))
            from = &s;
    // Both outputs stay untouched here.
    if (!from)
        return false;
    *timeScale = from->frameRateNumerator;
    *frameDuration = from->frameRateDenominator;
    return true;
}
