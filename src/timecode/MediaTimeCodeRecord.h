#pragma once

#include <QString>
#include <QtGlobal>

// The first record of a media file's timecode track, as the media engine reports it: how many
// frames make one timecode second, the flags (bit 0: drop-frame counting), the timecode as text
// ("01:00:00;02" or "01:00:00:02") and the same position as a frame number.
struct MediaTimeCodeRecord
{
    static constexpr quint32 kDropFrameFlag = 1;

    qint64 frameQuanta = 0;
    quint32 tcFlag = 0;
    QString timecode;
    qint64 frameNumber = 0;

    bool isDropFrame() const { return (tcFlag & kDropFrameFlag) != 0; }
};
