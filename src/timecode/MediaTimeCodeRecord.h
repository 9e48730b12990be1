#pragma once

#include <QString>
#include <QtGlobal>

// The first record of a media file's timecode track, as the media engine reports it: how many
// frames make one timecode second, the flags (bit 0: drop-frame counting), the timecode as text
// ("01:00:00;02" or "01:00:00:02") and the same position as a frame number. The track's frame
// duration tells the rates that share a frame count apart: 24 frames a second may be 24 or 23.976
// fps, 30 may be 30 or 29.97, 60 may be 60 or 59.94.
struct MediaTimeCodeRecord
{
    static constexpr quint32 kDropFrameFlag = 1;

    qint64 frameQuanta = 0;
    quint32 tcFlag = 0;
    QString timecode;
    qint64 frameNumber = 0;
    // One frame lasts frameDuration / timeScale seconds (1001 / 24000 at 23.976 fps); both 0 when
    // the engine did not say.
    qint64 timeScale = 0;
    qint64 frameDuration = 0;

    bool isDropFrame() const { return (tcFlag & kDropFrameFlag) != 0; }
};
