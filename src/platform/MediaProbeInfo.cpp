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
